#include "EmployeePage.h"

#include "FrmMain.h"
#include "Schema.h"
#include "pages/employee/CameraSource.h"
#include "pages/employee/DeptNameDelegate.h"
#include "pages/employee/EmployeeListModel.h"
#include "pages/HomePage.h"
#include "pages/clock/OperationPanel.h"
#include "widgets/RecordGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>

namespace {

const QColor kPlaceholderColour(0x80, 0x80, 0x80);

QLabel* label(QWidget* parent, const char* name, const char* caption, const QRect& geometry)
{
    auto* l = new QLabel(QLatin1String(caption), parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    return l;
}

QLineEdit* edit(QWidget* parent, const char* name, int maxLength, const QRect& geometry)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    e->setGeometry(geometry);
    return e;
}

QComboBox* combo(QWidget* parent, const char* name, const QStringList& items, const QRect& geometry)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    c->setGeometry(geometry);
    return c;
}

void setTextColour(QLineEdit* e, const QColor& colour)
{
    QPalette p = e->palette();
    p.setColor(QPalette::Text, colour);
    e->setPalette(p);
}

} // namespace

EmployeePage::EmployeePage(FrmMain& main, QWidget* panel) : QObject(panel), m_main(main), m_panel(panel)
{
    buildTree();
    buildList();
    buildEditor();
}

QPushButton* EmployeePage::button(QWidget* parent, const char* name, const char* caption, const QRect& geometry)
{
    auto* b = new QPushButton(QLatin1String(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    return b;
}

void EmployeePage::buildTree()
{
    m_tree = new QTreeWidget(m_panel);
    m_tree->setObjectName(QStringLiteral("DeptList"));
    m_tree->setGeometry(5, 5, 190, 444);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    m_tree->setItemDelegate(new DeptNameDelegate(
        [this](const QModelIndex& index, const QString& text) { DeptListEdited(m_tree->itemFromIndex(index), text); }, m_tree));
    // Any mouse button chooses the node under it.
    connect(m_tree, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* item) {
        m_tree->setCurrentItem(item);
        DeptListClick();
    });

    m_dAdd = button(m_panel, "D_Add", "Add", QRect(5, 455, 92, 26));
    m_dDel = button(m_panel, "D_Del", "Delete", QRect(103, 455, 92, 26));
    m_dDel->setEnabled(false);
    connect(m_dAdd, &QPushButton::clicked, this, &EmployeePage::D_AddClick);
    connect(m_dDel, &QPushButton::clicked, this, &EmployeePage::D_DelClick);
}

void EmployeePage::buildList()
{
    m_deptUser = combo(m_panel, "M_DeptUser", {}, QRect(200, 5, 140, 24));
    m_deptUser->setProperty("chronexDataItems", true);
    m_search = edit(m_panel, "E_Name", Schema::maxLength(QStringLiteral("Userinfo"), QStringLiteral("Name")), QRect(345, 5, 150, 24));
    m_search->installEventFilter(this);
    auto* search = button(m_panel, "U_Search", "Search", QRect(500, 4, 90, 26));
    connect(search, &QPushButton::clicked, this, &EmployeePage::U_SearchClick);

    m_model = new EmployeeListModel(this);
    m_grid = new RecordGrid(m_panel);
    m_grid->setObjectName(QStringLiteral("DB_User"));
    m_grid->setGeometry(200, 34, 390, 415);
    m_grid->setModel(m_model);
    m_grid->setColumnWidth(EmployeeListModel::IdColumn, 80);
    m_grid->setColumnWidth(EmployeeListModel::NameColumn, 120);
    m_grid->setColumnWidth(EmployeeListModel::DeptColumn, 180);
    // The department column takes what is left, so the three columns need no side scrolling.
    m_grid->horizontalHeader()->setSectionResizeMode(EmployeeListModel::DeptColumn, QHeaderView::Stretch);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->viewport()->installEventFilter(this);
    // Queued: a Shift+click's range is added after the view reports the click.
    connect(m_grid, &QAbstractItemView::clicked, this, &EmployeePage::DB_UserCellClick, Qt::QueuedConnection);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (column == EmployeeListModel::IdColumn)
            m_model->toggleSort(QStringLiteral("Userid"));
        else if (column == EmployeeListModel::NameColumn)
            m_model->toggleSort(QStringLiteral("Name"));
    });

    m_uMove = button(m_panel, "U_Move", "Move", QRect(200, 455, 72, 26));
    m_uDel = button(m_panel, "U_Del", "Delete", QRect(276, 455, 72, 26));
    m_uUpload = button(m_panel, "U_Upload", "Upload to", QRect(352, 455, 84, 26));
    m_uDel2 = button(m_panel, "U_Del2", "Delete from Terminal", QRect(440, 455, 150, 26));
    connect(m_uMove, &QPushButton::clicked, this, &EmployeePage::U_MoveClick);
    connect(m_uDel, &QPushButton::clicked, this, &EmployeePage::U_DelClick);
    connect(m_uUpload, &QPushButton::clicked, this, &EmployeePage::U_UploadClick);
    connect(m_uDel2, &QPushButton::clicked, this, &EmployeePage::U_Del2Click);
    setListButtons(false);
}

void EmployeePage::buildEditor()
{
    // The editor's area; the enrolment and photo panels take it over when they are shown.
    auto* box = new QWidget(m_panel);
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
    m_id = edit(box, "L_ID", 6, row("Lbl_ID", "ID"));
    m_name = edit(box, "L_Name", Schema::maxLength(QStringLiteral("Userinfo"), QStringLiteral("Name")), row("Lbl_Name", "Name"));
    m_pwd = edit(box, "L_PWD", 6, row("Lbl_PWD", "Password"));
    // The terminal password is a secret: typed, never shown.
    m_pwd->setEchoMode(QLineEdit::Password);
    m_card = edit(box, "L_Card", Schema::maxLength(QStringLiteral("Userinfo"), QStringLiteral("Cardnum")), row("Lbl_Card", "Card"));
    m_dept = combo(box, "L_Dept", {}, row("Lbl_Dept", "Dept"));
    m_dept->setProperty("chronexDataItems", true);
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
    connect(m_uIn, &QPushButton::clicked, this, &EmployeePage::U_InClick);
    connect(m_uOut, &QPushButton::clicked, this, &EmployeePage::U_OutClick);
    connect(m_pAdd, &QPushButton::clicked, this, &EmployeePage::P_AddClick);
    connect(m_pDel, &QPushButton::clicked, this, &EmployeePage::P_DelClick);
    connect(m_pTake, &QPushButton::clicked, this, &EmployeePage::P_TakeClick);
    y += 198;

    m_uSave = button(box, "U_Save", "Save", QRect(lx, y, 90, 26));
    m_uEnroll = button(box, "U_Enroll", "Enroll", QRect(lx + 98, y, 90, 26));
    m_status = new QLabel(box);
    m_status->setObjectName(QStringLiteral("L_User"));
    m_status->setGeometry(lx, y + 34, 287, 40);
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::PlainText);
    connect(m_uSave, &QPushButton::clicked, this, &EmployeePage::U_SaveClick);
    setEmployeeButtons(false);
    m_pDel->setEnabled(false);

    connect(m_id, &QLineEdit::textChanged, this, &EmployeePage::L_IDChange);
    const auto clearStatus = [this] { m_status->clear(); };
    for (QLineEdit* e : {m_name, m_pwd, m_card})
        connect(e, &QLineEdit::textChanged, this, clearStatus);
    for (QComboBox* c : {m_dept, m_gender, m_admin})
        connect(c, &QComboBox::activated, this, clearStatus);

    m_enterOrder = {m_id, m_name, m_pwd, m_card, m_dept, m_gender, m_admin, m_uSave};
    for (QWidget* w : m_enterOrder)
        w->installEventFilter(this);
    buildPhotoPanel(box);
}

QString EmployeePage::text(const char* section, const char* key, const char* defaultText) const
{
    return m_main.text(QLatin1String(section), QLatin1String(key), QString::fromUtf8(defaultText));
}

void EmployeePage::reportError(const QString& error)
{
    m_main.notice(error, Prompts::Icon::Stop);
}

void EmployeePage::checkEmployeeLimit()
{
    // The home page counts the employees and enforces the limit.
    if (HomePage* home = m_main.homePage())
        home->CheckEmployeeLimit();
}

void EmployeePage::pageSelected()
{
    DeptListClick();
    if (!m_grid->hasSelectedRows() && m_model->rowCount() > 0) {
        selectOnlyRow(0);
        DB_UserCellClick();
    }
}

void EmployeePage::showSearchPlaceholder()
{
    m_placeholder = m_main.SysParams.NameText;
    m_search->setText(m_placeholder);
    setTextColour(m_search, kPlaceholderColour);
}

bool EmployeePage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_search) {
        if (event->type() == QEvent::FocusIn && m_search->text() == m_placeholder && !m_placeholder.isEmpty()) {
            m_search->clear();
            setTextColour(m_search, Qt::black);
        } else if (event->type() == QEvent::FocusOut && m_search->text().isEmpty()) {
            m_search->setText(m_placeholder);
            setTextColour(m_search, kPlaceholderColour);
        }
        return false;
    }
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // A right click chooses the row under the mouse as a left click would.
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::RightButton) {
            const QModelIndex index = m_grid->indexAt(me->position().toPoint());
            if (index.isValid()) {
                m_grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                DB_UserCellClick();
            }
        }
        return false;
    }
    if (event->type() == QEvent::KeyPress)
        return handleEditorKey(watched, static_cast<QKeyEvent*>(event));
    return false;
}

bool EmployeePage::handleEditorKey(QObject* watched, QKeyEvent* event)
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

void EmployeePage::U_UploadClick()
{
    // The IDs first, in the grid's row order; the grid itself is not moved.
    if (OperationPanel* ops = m_main.operations())
        ops->ServeSelectedEmployees(OperationPanel::UploadSelected, selectedIds());
}

void EmployeePage::U_Del2Click()
{
    if (OperationPanel* ops = m_main.operations())
        ops->ServeSelectedEmployees(OperationPanel::DeleteSelected, selectedIds());
}
