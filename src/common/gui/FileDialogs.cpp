/*
 * Builds the save, open and folder dialogs along one path: construct, prepare, add options and
 * modes, then run and pick the result. A replaceable runner stands between the dialog and its
 * modal loop, and all dialogs share one icon provider.
 */
#include "FileDialogs.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QMimeDatabase>
#include <QStyle>

namespace {

// Icons and type texts from a file's kind and name only. The model asks from its gatherer
// thread, so the icons are made once, on the GUI thread, and only copied afterwards.
class NameOnlyIconProvider final : public QFileIconProvider
{
public:
    NameOnlyIconProvider()
    {
        setOptions(QFileIconProvider::DontUseCustomDirectoryIcons);
        // The base class is named explicitly because this class's own icon() would return the
        // members that are still being filled.
        m_folder = QFileIconProvider::icon(QFileIconProvider::Folder);
        m_file = QFileIconProvider::icon(QFileIconProvider::File);
        m_drive = QFileIconProvider::icon(QFileIconProvider::Drive);
    }

    QIcon icon(IconType type) const override
    {
        switch (type) {
        case Folder: return m_folder;
        case Drive: return m_drive;
        case File: return m_file;
        // Kinds without a stored icon still go to the base class.
        default: return QFileIconProvider::icon(type);
        }
    }

    QIcon icon(const QFileInfo& info) const override
    {
        // Tested before isDir(), since a root is a directory as well and would otherwise get the
        // folder icon.
        if (info.isRoot())
            return m_drive;
        return info.isDir() ? m_folder : m_file;
    }

    QString type(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return QStringLiteral("Drive");
        if (info.isDir())
            return QStringLiteral("Folder");
        // MatchExtension keeps the lookup to the name, so the file is not opened.
        const QMimeType mime = m_mime.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        if (mime.isValid() && !mime.isDefault())
            return mime.comment();
        // Reached when the name tells no specific type: an unknown suffix as in "data.xyz" gives
        // "XYZ File", and a name without one gives "File".
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("File") : suffix.toUpper() + QStringLiteral(" File");
    }

private:
    QIcon m_folder, m_file, m_drive;
    QMimeDatabase m_mime;
};

NameOnlyIconProvider& iconProvider()
{
    // Made on the first call, which therefore has to come from the GUI thread with the application
    // object already in place.
    static NameOnlyIconProvider* provider = [] {
        auto* p = new NameOnlyIconProvider;
        // Lives as long as the application, which outlives every dialog.
        QObject::connect(qApp, &QObject::destroyed, [p] { delete p; });
        return p;
    }();
    return *provider;
}

FileDialogs::Runner& runner()
{
    static FileDialogs::Runner r;
    return r;
}

int run(QFileDialog& dialog)
{
    // An empty function tests false, so the modal exec() applies until a runner is set.
    if (runner())
        return runner()(dialog);
    return dialog.exec();
}

QString chosen(QFileDialog& dialog)
{
    // A runner must return QDialog::Accepted for its selection to count; any other result reads as
    // cancelled.
    if (run(dialog) != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

} // namespace

namespace FileDialogs {

void prepare(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The dialog does not take ownership of the provider, which is why one instance can serve them
    // all.
    dialog.setIconProvider(&iconProvider());
}

void setRunner(Runner r)
{
    runner() = std::move(r);
}

QString saveFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                 QFileDialog::Options options)
{
    QFileDialog dialog(parent, caption, folder, filter);
    prepare(dialog);
    // Merged with the options already set, because setOptions() replaces the whole set and would
    // otherwise drop the non-native flag from prepare().
    dialog.setOptions(dialog.options() | options);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile admits a name that does not exist yet, as saving needs.
    dialog.setFileMode(QFileDialog::AnyFile);
    return chosen(dialog);
}

QString openFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                 QFileDialog::Options options)
{
    QFileDialog dialog(parent, caption, folder, filter);
    prepare(dialog);
    dialog.setOptions(dialog.options() | options);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Accepts only the name of a single file that exists.
    dialog.setFileMode(QFileDialog::ExistingFile);
    return chosen(dialog);
}

QString existingFolder(QWidget* parent, const QString& caption, const QString& folder)
{
    QFileDialog dialog(parent, caption, folder);
    prepare(dialog);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    return chosen(dialog);
}

} // namespace FileDialogs
