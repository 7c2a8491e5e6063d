/*
 * Puts the texts and font of a language on a window and its nested child widgets. ApplyLanguage
 * walks the children, picks a branch by widget class and asks the LanguageFile for each text, with
 * the control's built-in text as default. Those defaults live as dynamic properties on the widgets
 * themselves, so they last as long as the widget and let the language be switched repeatedly.
 */
#include "FormText.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QVariant>

namespace {

// Remembers a control's built-in text under a property on first use.
QString builtIn(QObject* o, const char* prop, const QString& current)
{
    // Validity is tested rather than emptiness, so a control that started with an empty text keeps
    // that as its default. The first call must come before any translated text is set, or the
    // translation would be stored as built-in.
    const QVariant v = o->property(prop);
    if (v.isValid())
        return v.toString();
    o->setProperty(prop, current);
    return current;
}

// Only the family changes; the size and style the control already has are kept.
void setFontName(QWidget* w, const QString& name)
{
    QFont f = w->font();
    f.setFamily(name);
    w->setFont(f);
}

} // namespace

// The suffix is one that ApplyLanguage stores, such as caption, hint, items or col0; the result is
// empty if nothing was stored under it.
QString BuiltInText(QWidget* control, const char* which)
{
    const QByteArray prop = QByteArray("chronexBuiltIn_") + which;
    return control->property(prop.constData()).toString();
}

void ApplyLanguage(QWidget* window, const LanguageFile& lang, const TFontSet& fontSet)
{
    if (!window)
        return;
    const QString section = window->objectName();
    QFont wf = window->font();
    wf.setFamily(fontSet.FontName);
    // A size of 0 or less leaves the window's current size in place.
    if (fontSet.FontSize > 0)
        wf.setPointSize(fontSet.FontSize);
    window->setFont(wf);
    const QString winCaption = builtIn(window, "chronexBuiltIn_caption", window->windowTitle());
    window->setWindowTitle(lang.text(section, section + QStringLiteral(".Caption"), winCaption));

    const QList<QWidget*> children = window->findChildren<QWidget*>();
    for (QWidget* c : children) {
        const QString name = c->objectName();
        // Without a name there is no key to look up, and names starting with qt_ belong to Qt's
        // internal child widgets.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        const QString cap = name + QStringLiteral(".Caption");
        const QString hint = name + QStringLiteral(".Hint");
        if (auto* b = qobject_cast<QAbstractButton*>(c)) {
            setFontName(b, fontSet.FontName);
            b->setText(lang.text(section, cap, builtIn(b, "chronexBuiltIn_caption", b->text())));
            const QString h = lang.text(section, hint, builtIn(b, "chronexBuiltIn_hint", b->toolTip()));
            b->setToolTip(h);
        } else if (auto* l = qobject_cast<QLabel*>(c)) {
            setFontName(l, fontSet.FontName);
            // Setting a text on a label would discard its picture.
            if (l->pixmap().isNull())
                l->setText(lang.text(section, cap, builtIn(l, "chronexBuiltIn_caption", l->text())));
        } else if (auto* g = qobject_cast<QGroupBox*>(c)) {
            setFontName(g, fontSet.FontName);
            g->setTitle(lang.text(section, cap, builtIn(g, "chronexBuiltIn_caption", g->title())));
        } else if (auto* cb = qobject_cast<QComboBox*>(c)) {
            setFontName(cb, fontSet.FontName);
            // These lists are not filled from the language file, so they get the font but keep
            // their items and selection.
            if (name == QLatin1String("E_Language") || cb->property("chronexDataItems").toBool())
                continue;
            // The items are collected before clear, because on the first run they are the built-in
            // default.
            QStringList current;
            for (int i = 0; i < cb->count(); ++i)
                current << cb->itemText(i);
            const QString items = lang.text(section, name + QStringLiteral(".Items.Text"),
                                            builtIn(cb, "chronexBuiltIn_items", current.join(QStringLiteral("\r\n"))));
            cb->clear();
            // Both kinds of line break are reduced to one, so no item ends in a stray carriage
            // return: "A\r\nB" gives the items A and B.
            QString norm = items;
            norm.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            if (!norm.isEmpty())
                cb->addItems(norm.split(u'\n'));
            cb->setCurrentIndex(-1); // the selection is lost; callers set it again
        } else if (auto* tv = qobject_cast<QTableView*>(c)) {
            setFontName(tv, fontSet.FontName);
            QAbstractItemModel* m = tv->model();
            if (!m)
                continue;
            for (int i = 0; i < m->columnCount(); ++i) {
                // Each column has its own property on the view, numbered by position: column 2 of
                // a grid named G uses chronexBuiltIn_col2 and the key G.Columns[2].Title.Caption.
                const QByteArray prop = "chronexBuiltIn_col" + QByteArray::number(i);
                const QString def = builtIn(tv, prop.constData(), m->headerData(i, Qt::Horizontal).toString());
                m->setHeaderData(i, Qt::Horizontal,
                                 lang.text(section, QStringLiteral("%1.Columns[%2].Title.Caption").arg(name).arg(i), def));
            }
        } else if (auto* e = qobject_cast<QLineEdit*>(c)) {
            setFontName(e, fontSet.FontName);
            // The text of an edit field is the user's data, so only its hint is translated.
            e->setToolTip(lang.text(section, hint, builtIn(e, "chronexBuiltIn_hint", e->toolTip())));
        } else if (qobject_cast<QDateTimeEdit*>(c) || qobject_cast<QPlainTextEdit*>(c) || qobject_cast<QTextEdit*>(c)) {
            setFontName(c, fontSet.FontName);
        }
    }
}
