#include "EmployeeEditor.h"

#include "DepartmentListModel.h"
#include "PageContext.h"
#include "Schema.h"
#include "widgets/Controls.h"
#include "widgets/DeptSelector.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QRegularExpressionValidator>

#include <algorithm>

using namespace Controls;

namespace {

const QColor kStatusColour(0xBE, 0x86, 0x01);
const QColor kErrorColour(0xFF, 0x00, 0x00);

// What may be typed into the ID and password fields.
constexpr int kTypedIdLength = 6;
constexpr int kTypedPasswordLength = 6;

// Shows a stored value whole: an import, a terminal backup or a flash disk may bring longer IDs
// and passwords than can be typed here, and a field cut to its typing limit would save (or
// create) another employee or another password. Typing keeps its limit once the field is empty.
void showWhole(QLineEdit* field, const QString& text, int typedLength)
{
    field->setMaxLength(std::max<int>(typedLength, int(text.size())));
    field->setText(text);
}

void clearTo(QLineEdit* field, int typedLength)
{
    field->clear();
    field->setMaxLength(typedLength);
}

} // namespace

EmployeeEditor::EmployeeEditor(PageContext& context, QWidget* panel)
    : QObject(panel), m_ctx(context), m_depts(context.departments())
{
    // The editor's area; the enrolment and photo panels take it over when they are shown.
    auto* box = m_box = new QWidget(panel);
    box->setObjectName(QStringLiteral("sPanel8"));
    box->setGeometry(596, 5, 303, 478);

    const int lx = 8, fx = 84, fw = 200, h = 24, step = 30;
    int y = 8;
    const auto row = [&](const char* labelName, const char* caption) {
        label(box, labelName, caption, QRect(lx, y, fx - lx - 4, h));
        const QRect r(fx, y, fw, h);
        y += step;
        return r;
    };
    const int nameLength = Schema::maxLength(QStringLiteral("Userinfo"), QStringLiteral("Name"));
    m_id = edit(box, "L_ID", QString(), kTypedIdLength, row("Lbl_ID", "ID"));
    m_name = edit(box, "L_Name", QString(), nameLength, row("Lbl_Name", "Name"));
    m_pwd = edit(box, "L_PWD", QString(), kTypedPasswordLength, row("Lbl_PWD", "Password"));
    // The terminal password is a secret: typed, never shown.
    m_pwd->setEchoMode(QLineEdit::Password);
    m_card = edit(box, "L_Card", QString(), Schema::maxLength(QStringLiteral("Userinfo"), QStringLiteral("Cardnum")),
                  row("Lbl_Card", "Card"));
    m_dept = combo(box, "L_Dept", {}, row("Lbl_Dept", "Dept"));
    BindDeptSelector(m_dept, &m_depts);
    m_gender = combo(box, "L_Gender", {QStringLiteral("Male"), QStringLiteral("Female")}, row("Lbl_Gender", "Gender"));
    m_admin = combo(box, "L_Admin", {QStringLiteral("Employee"), QStringLiteral("Admin")}, row("Lbl_Admin", "Type"));
    const auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (QLineEdit* e : {m_id, m_pwd, m_card})
        e->setValidator(digits);

    m_photo = new QLabel(box);
    m_photo->setObjectName(QStringLiteral("Img_P"));
    m_photo->setGeometry(lx, y + 4, 140, 186);
    m_photo->setFrameShape(QFrame::Box);
    m_photo->setAlignment(Qt::AlignCenter);
    m_pAdd = button(box, "P_Add", "Add", QRect(160, y + 4, 80, 26));
    m_pTake = button(box, "P_Take", "Take", QRect(160, y + 36, 80, 26));
    m_pDel = button(box, "P_Del", "Del", QRect(160, y + 68, 80, 26));
    m_uIn = button(box, "U_In", "Import", QRect(160, y + 124, 135, 26));
    m_uOut = button(box, "U_Out", "Export", QRect(160, y + 156, 135, 26));
    y += 198;

    m_uSave = button(box, "U_Save", "Save", QRect(lx, y, 90, 26));
    m_uEnroll = button(box, "U_Enroll", "Enroll", QRect(lx + 98, y, 90, 26));
    m_status = new QLabel(box);
    m_status->setObjectName(QStringLiteral("L_User"));
    m_status->setGeometry(lx, y + 34, 287, 40);
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::PlainText);
    setEmployeeButtons(false);
    m_pDel->setEnabled(false);

    connect(m_id, &QLineEdit::textChanged, this, &EmployeeEditor::L_IDChange);
    for (QLineEdit* e : {m_name, m_pwd, m_card})
        connect(e, &QLineEdit::textChanged, this, &EmployeeEditor::clearStatus);
    for (QComboBox* c : {m_dept, m_gender, m_admin})
        connect(c, &QComboBox::activated, this, &EmployeeEditor::clearStatus);

    m_enterOrder = {m_id, m_name, m_pwd, m_card, m_dept, m_gender, m_admin, m_uSave};
    for (QWidget* w : m_enterOrder)
        w->installEventFilter(this);
}

void EmployeeEditor::setEmployeeButtons(bool enabled)
{
    for (QPushButton* b : {m_uSave, m_uEnroll, m_pAdd, m_pTake})
        b->setEnabled(enabled);
}

void EmployeeEditor::reset()
{
    setEmployeeButtons(false);
    clearTo(m_id, kTypedIdLength);
    clearEmployeeFields(0);
}

void EmployeeEditor::clearEmployeeFields(int deptPosition)
{
    m_name->clear();
    clearTo(m_pwd, kTypedPasswordLength);
    m_card->clear();
    m_dept->setCurrentIndex(deptPosition);
    m_gender->setCurrentIndex(0);
    m_admin->setCurrentIndex(0);
    showPhoto({});
}

void EmployeeEditor::showEmployee(qint64 userid, bool single)
{
    showWhole(m_id, QString::number(userid), kTypedIdLength);
    // Several chosen rows are for the list buttons; the editor only shows the current one.
    setEmployeeButtons(single);
}

void EmployeeEditor::showNoEmployee()
{
    setEmployeeButtons(false);
    clearTo(m_id, kTypedIdLength);
    clearEmployeeFields(treePosition());
}

void EmployeeEditor::SelectDeptById(int deptId)
{
    // The list and the tree name the same department at the same position.
    m_dept->setCurrentIndex(m_depts.positionOfDept(deptId));
}

std::optional<qint64> EmployeeEditor::shownId() const
{
    return Employees::parseId(m_id->text());
}

int EmployeeEditor::deptPosition() const
{
    return m_dept->currentIndex();
}

void EmployeeEditor::setDeptPosition(int position)
{
    m_dept->setCurrentIndex(position);
}

void EmployeeEditor::showPhoto(const QByteArray& picture)
{
    QPixmap pix;
    if (!picture.isEmpty())
        pix.loadFromData(picture);
    if (pix.isNull())
        m_photo->clear();
    else
        m_photo->setPixmap(pix.scaled(m_photo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_pDel->setEnabled(!pix.isNull());
}

bool EmployeeEditor::hasPhoto() const
{
    return !m_photo->pixmap().isNull();
}

void EmployeeEditor::setStatus(const QString& text, bool error)
{
    QPalette p = m_status->palette();
    p.setColor(QPalette::WindowText, error ? kErrorColour : kStatusColour);
    m_status->setPalette(p);
    m_status->setText(text);
}

void EmployeeEditor::clearStatus()
{
    m_status->clear();
}

void EmployeeEditor::L_IDChange()
{
    m_status->clear();
    const QString idText = m_id->text();
    if (idText.isEmpty()) {
        m_id->setMaxLength(kTypedIdLength); // a longer stored ID was shown before
        return;
    }
    m_uSave->setEnabled(true);
    const auto id = Employees::parseId(idText);
    const std::optional<EmployeeRecord> e = id ? Employees(m_ctx.db(), m_ctx.appDir()).load(*id) : std::nullopt;
    if (e) {
        for (QPushButton* b : {m_uEnroll, m_pAdd, m_pTake})
            b->setEnabled(true);
        m_name->setText(e->name);
        showWhole(m_pwd, e->pwd, kTypedPasswordLength);
        m_card->setText(e->cardnum);
        SelectDeptById(e->deptId);
        m_gender->setCurrentIndex(e->sex == QLatin1String("0") ? 0 : e->sex == QLatin1String("1") ? 1 : -1);
        m_admin->setCurrentIndex(e->mgFlag == 1 ? 1 : 0);
        showPhoto(e->picture);
    } else {
        // A new ID: a new employee of the chosen department.
        for (QPushButton* b : {m_uEnroll, m_pAdd, m_pTake})
            b->setEnabled(false);
        clearEmployeeFields(treePosition());
    }
}

std::optional<EmployeeRecord> EmployeeEditor::saveEmployee()
{
    m_status->clear();
    const auto id = Employees::parseId(m_id->text());
    if (!id || *id <= 0) {
        m_id->setFocus(Qt::OtherFocusReason);
        m_ctx.notice(m_ctx.texts().resourceText("InputID", "Please enter employee ID!"));
        return std::nullopt;
    }
    EmployeeRecord e;
    e.userid = *id;
    e.name = m_name->text();
    e.deptId = m_depts.deptIdAt(m_dept->currentIndex());
    e.sex = m_gender->currentIndex() < 0 ? QString() : QString::number(m_gender->currentIndex());
    e.mgFlag = std::max(0, m_admin->currentIndex());
    e.pwd = m_pwd->text();
    e.cardnum = m_card->text();
    QString error;
    if (!Employees(m_ctx.db(), m_ctx.appDir()).save(e, &error)) {
        // The editor keeps what was typed, so it can be corrected and saved again.
        setStatus(m_ctx.texts().resourceText("AddError", "Employee ID Repeated, Add failed."), true);
        m_id->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    m_uEnroll->setEnabled(true);
    return e;
}

void EmployeeEditor::showSaved()
{
    setStatus(m_ctx.texts().resourceText("AddOK", "Add employee succeed."), false);
}

bool EmployeeEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        return handleEditorKey(watched, static_cast<QKeyEvent*>(event));
    return false;
}

bool EmployeeEditor::handleEditorKey(QObject* watched, QKeyEvent* event)
{
    const int at = m_enterOrder.indexOf(qobject_cast<QWidget*>(watched));
    if (at < 0)
        return false;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (at + 1 < m_enterOrder.size()) {
            m_enterOrder.at(at + 1)->setFocus(Qt::OtherFocusReason);
            return true;
        }
        // The walk ends on Save, where Enter saves.
        if (watched == m_uSave) {
            if (m_uSave->isEnabled())
                m_uSave->click();
            return true;
        }
    }
    // IDs have no leading zero.
    if (watched == m_id && event->text() == QLatin1String("0") && (m_id->text().isEmpty() || m_id->cursorPosition() == 0))
        return true;
    return false;
}
