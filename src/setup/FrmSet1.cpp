/*
 * Runs the installer's wizard in one window whose pages are sets of controls shown and hidden by
 * FStep. FormCreate must succeed before the window is shown: it reads the media's settings and
 * opens the language page. Choosing a language or Next goes through LeaveStep, which checks the
 * page and takes its input, and then ShowStep. Installing copies the files in one blocking call;
 * Timer1 animates a gauge afterwards and brings up the finish controls, whose button makes the
 * shortcuts, stores the language and starts the program.
 */
#include "FrmSet1.h"

#include "BusyCursor.h"
#include "Desktop.h"
#include "FileDialogs.h"
#include "FixedDrives.h"
#include "FolderCopy.h"
#include "IniFile.h"
#include "Prompts.h"
#include "SetupNames.h"
#include "Shortcuts.h"
#include "SpecialFolders.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace {

// The installer's built-in texts are its Chinese ones; every other language comes from the media.
const QString kMsgCaption1 = QStringLiteral("系统提示");
const QString kMsg1 = QStringLiteral("请确认是否安装？");
const QString kMsg2 = QStringLiteral("配置文件丢失！");
const QString kMsg3 = QStringLiteral("正在安装程序到您的计算机中...");
const QString kMsg5 = QStringLiteral("安装语言---");
const QString kMsg6 = QStringLiteral("安装路径---");
const QString kMsg7 = QStringLiteral("安装失败，程序文件未能复制！");
const QString kMsg8 = QStringLiteral("请输入以 / 开头的完整安装路径！");
const QString kLinkTile = QStringLiteral("Link");
const QString kGroupName = QStringLiteral("VELMORA");
const QString kLinkName = QStringLiteral("VELMORA");
const QString kButtonImage = QStringLiteral("中文.png");
const QString kWebAddress = QStringLiteral("https://www.chronex.example/");

// Two rows of three in the order of sBtnG, with columns 104 pixels apart. An entry is needed for
// each of the kMaxLanguages buttons, as one left out would put its button at 0, 0.
constexpr QPoint kButtonPlaces[FrmSet1::kMaxLanguages] = {{241, 176}, {345, 176}, {449, 176},
                                                         {241, 264}, {345, 264}, {449, 264}};
constexpr QSize kButtonSize(75, 25);

// The dynamic property in which ApplyLanguage keeps a widget's first caption.
const char* const kBuiltIn = "setupBuiltInCaption";

QString rule()
{
    return QString(32, u'=');
}

// A picture named by the language file, only when it lies inside config/.
QString pictureInside(const QString& configFolder, const QString& name)
{
    const QString folder = QFileInfo(configFolder).canonicalFilePath();
    const QFileInfo picture(configFolder + name);
    const QString real = picture.canonicalFilePath();
    // canonicalFilePath resolves links and "..", so with the folder /media/config the name
    // ../a.png becomes /media/a.png and is refused. The added slash keeps /media/config2 from
    // matching, and an empty name fails isFile because it leaves the folder itself.
    if (folder.isEmpty() || real.isEmpty() || !picture.isFile() || !real.startsWith(folder + u'/'))
        return {};
    return real;
}

} // namespace

// Builds the controls but leaves FLanguage and m_config unread. FormCreate has to run before the
// window is shown, because showEvent applies FLanguage.
FrmSet1::FrmSet1(const SetupServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_texts(services.appDir)
{
    setObjectName(QStringLiteral("FrmSet1"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    buildWindow();
}

// The object names matter beyond this method: ApplyLanguage uses them as keys of the language
// texts, sBtnNext giving sBtnNext.Caption, so renaming a control loses its translation. The
// controls belong to their Qt parents, which delete them.
void FrmSet1::buildWindow()
{
    setFixedSize(kClientWidth, 450);

    for (int k = 0; k < kMaxLanguages; ++k) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("sBtnG%1").arg(k + 1));
        b->setGeometry(QRect(kButtonPlaces[k], kButtonSize));
        b->setIconSize(kButtonSize);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->hide();
        // k is captured by value because the loop is long over when a button is clicked.
        connect(b, &QToolButton::clicked, this, [this, k] { sBtnGClick(k); });
        sBtnG[k] = b;
    }

    sGroupBox2 = new QGroupBox(QStringLiteral("请选择安装路径"), this);
    sGroupBox2->setObjectName(QStringLiteral("sGroupBox2"));
    sGroupBox2->setGeometry(140, 140, 412, 80);
    // The edit and its button are children of the group box, so HideAllPages hides them by hiding
    // the box.
    sEdit1 = new QLineEdit(sGroupBox2);
    sEdit1->setObjectName(QStringLiteral("sEdit1"));
    sEdit1->setGeometry(16, 36, 330, 26);
    sButton1 = new QPushButton(QStringLiteral("..."), sGroupBox2);
    sButton1->setObjectName(QStringLiteral("sButton1"));
    sButton1->setGeometry(354, 36, 42, 26);

    sLabel1 = new QLabel(QStringLiteral("安装清单"), this);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    sLabel1->setGeometry(140, 100, 412, 22);
    sMemo1 = new QPlainTextEdit(this);
    sMemo1->setObjectName(QStringLiteral("sMemo1"));
    sMemo1->setGeometry(140, 124, 412, 150);
    sMemo1->setReadOnly(true);

    sLabel3 = new QLabel(this);
    sLabel3->setObjectName(QStringLiteral("sLabel3"));
    sLabel3->setGeometry(140, 280, 412, 20);
    sGauge1 = new QProgressBar(this);
    sGauge1->setObjectName(QStringLiteral("sGauge1"));
    sGauge1->setGeometry(140, 302, 412, 20);
    sGauge1->setRange(0, 100);
    sGauge1->hide();

    const auto button = [this](const char* name, const char* caption, int left) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(left, 330, 90, 28);
        return b;
    };
    sBtnPrevious = button("sBtnPrevious", "上一步", 362);
    sBtnNext = button("sBtnNext", "下一步", 462);
    // Shares its place with sBtnNext and sButton3, so no two of the three may be visible together.
    sButton2 = button("sButton2", "安装", 462);
    sButton3 = button("sButton3", "完成", 462);
    sButton3->hide();

    const auto checkBox = [this](const char* name, const char* caption, int top) {
        auto* c = new QCheckBox(QString::fromUtf8(caption), this);
        c->setObjectName(QLatin1String(name));
        c->setGeometry(200, top, 320, 24);
        c->setChecked(true);
        c->hide();
        return c;
    };
    sCheckBox3 = checkBox("sCheckBox3", "创建桌面快捷方式", 140);
    sCheckBox4 = checkBox("sCheckBox4", "创建程序组快捷方式", 172);
    sCheckBox5 = checkBox("sCheckBox5", "运行程序", 204);

    sWebLabel1 = new QLabel(QStringLiteral("www.chronex.example"), this);
    sWebLabel1->setObjectName(QStringLiteral("sWebLabel1"));
    sWebLabel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sWebLabel1->setCursor(Qt::PointingHandCursor);
    QFont linkFont = sWebLabel1->font();
    linkFont.setUnderline(true);
    sWebLabel1->setFont(linkFont);
    QPalette linkPalette = sWebLabel1->palette();
    linkPalette.setColor(QPalette::WindowText, QColor(1, 90, 190));
    sWebLabel1->setPalette(linkPalette);
    sWebLabel1->installEventFilter(this);
    sLabel2 = new QLabel(QStringLiteral("Chronex 考勤管理系统"), this);
    sLabel2->setObjectName(QStringLiteral("sLabel2"));
    sLabel2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeFooter(371, 388, 450);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // With an average step of 3 per tick, 100 ms fills the gauge in about three and a half
    // seconds.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &FrmSet1::Timer1Timer);

    sListBox1 = new QListWidget(this);
    sListBox1->setObjectName(QStringLiteral("sListBox1"));
    sListBox1->hide();

    connect(sBtnNext, &QPushButton::clicked, this, &FrmSet1::sBtnNextClick);
    connect(sBtnPrevious, &QPushButton::clicked, this, &FrmSet1::sBtnPreviousClick);
    connect(sButton1, &QPushButton::clicked, this, &FrmSet1::sButton1Click);
    connect(sButton2, &QPushButton::clicked, this, &FrmSet1::sButton2Click);
    connect(sButton3, &QPushButton::clicked, this, &FrmSet1::sButton3Click);
}

// Moves the two footer lines and sizes the window in one go, as they must fit each other: 392 +
// 280 ends 20 pixels before the right edge of 692, and in the window of height 320 the lower line
// ends at 258 + 16 = 274.
void FrmSet1::placeFooter(int webTop, int footerTop, int height)
{
    sWebLabel1->setGeometry(392, webTop, 280, 16);
    sLabel2->setGeometry(392, footerTop, 280, 16);
    setFixedSize(kClientWidth, height);
}

bool FrmSet1::FormCreate()
{
    FEdition = 2; // the installer always installs the edition named by StandardEdition
    FCodePage = 0;
    FAppDir = m_services.appDir;
    const std::optional<SetupConfig> config = ReadSetupConfig(FAppDir);
    if (!config) {
        notice(ReadLanguageText(QStringLiteral("Msg2"), kMsg2));
        endInstaller();
        return false;
    }
    m_config = *config;
    FLanguage = m_config.language;
    if (!m_texts.exists()) {
        notice(ReadLanguageText(QStringLiteral("Msg2"), kMsg2));
        endInstaller();
        return false;
    }
    FStep = 0;
    ShowStep();
    // ShowStep returns nothing, but the language page may have ended the installer because the
    // media lists no languages; the flag tells.
    if (m_ended)
        return false;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    return true;
}

void FrmSet1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window can get further show events, for instance when it is restored. The first one
    // applies the configured language; later changes come from LeaveStep.
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void FrmSet1::FormShow()
{
    ApplyLanguage(FLanguage);
}

bool FrmSet1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == sWebLabel1 && event->type() == QEvent::MouseButtonRelease && m_services.desktop)
        m_services.desktop->openUrl(QUrl(kWebAddress));
    return QWidget::eventFilter(watched, event);
}

QString FrmSet1::ReadLanguageText(const QString& key, const QString& defaultText) const
{
    return m_texts.text(FLanguage, key, defaultText);
}

void FrmSet1::ApplyLanguage(const QString& language)
{
    // The first caption seen is stored on the widget and stays the fallback for later calls.
    // Without it, a text missing from the second language chosen would stay in the first one.
    const auto builtIn = [](QWidget* w, const QString& current) {
        if (!w->property(kBuiltIn).isValid())
            w->setProperty(kBuiltIn, current);
        return w->property(kBuiltIn).toString();
    };
    const auto textOf = [&](QWidget* w, const QString& current) {
        return m_texts.text(language, w->objectName() + QStringLiteral(".Caption"), builtIn(w, current));
    };
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // Labels, plain buttons, check boxes, group boxes and radio buttons; the language
        // buttons keep their language names.
        if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(textOf(l, l->text()));
        else if (auto* b = qobject_cast<QPushButton*>(w))
            b->setText(textOf(b, b->text()));
        else if (auto* c = qobject_cast<QCheckBox*>(w))
            c->setText(textOf(c, c->text()));
        else if (auto* r = qobject_cast<QRadioButton*>(w))
            r->setText(textOf(r, r->text()));
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            g->setTitle(textOf(g, g->title()));
    }
    // findChildren does not return the window itself, so its title is looked up separately.
    // Without an entry the title is empty.
    setWindowTitle(m_texts.text(language, QStringLiteral("FrmSet1.Caption"), QString()));
    FMsgCaption1 = m_texts.text(language, QStringLiteral("MsgCaption1"), kMsgCaption1);
}

void FrmSet1::notice(const QString& text)
{
    if (m_services.prompts)
        m_services.prompts->notice(FMsgCaption1, text, Prompts::Icon::Information);
}

// The flag is set as well as closing the window, so that FormCreate can still report the end to
// its caller.
void FrmSet1::endInstaller()
{
    m_ended = true;
    close();
}

// The gauge, sLabel3 and sButton3 are not in the list: they come into use once the copy has
// succeeded, when no button that changes the step is left visible.
void FrmSet1::HideAllPages()
{
    for (QToolButton* b : sBtnG)
        b->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{sGroupBox2, sLabel1, sMemo1, sButton2, sBtnPrevious, sBtnNext,
                                                      sCheckBox3, sCheckBox4, sCheckBox5})
        w->hide();
}

void FrmSet1::ShowStep()
{
    HideAllPages();
    switch (FStep) {
    case 0:
        ShowLanguageButtons();
        break;
    case 1:
        placeFooter(371, 388, 450);
        sBtnPrevious->show();
        sBtnNext->show();
        sGroupBox2->show();
        break;
    case 2:
        sBtnPrevious->show();
        sButton2->show();
        sLabel1->show();
        sMemo1->show();
        break;
    default:
        // A step outside 0 to 2 starts again at the language page. The nested call ends there,
        // since 0 has its own case.
        FStep = 0;
        ShowStep();
        break;
    }
}

bool FrmSet1::ShowLanguageButtons()
{
    const QString msg2 = ReadLanguageText(QStringLiteral("Msg2"), kMsg2);
    if (!m_texts.exists()) {
        notice(msg2);
        endInstaller();
        return false;
    }
    const QStringList languages = m_texts.languages();
    if (languages.isEmpty()) {
        notice(msg2);
        endInstaller();
        return false;
    }
    // Up to three languages fill one row and get the short window. A fourth button sits at 264 and
    // ends at 289, which would run into the raised footer, so the full height is used.
    if (languages.size() <= 3)
        placeFooter(240, 258, 320);
    else
        placeFooter(371, 388, 450);

    const QString config = SetupMedia::configFolder(FAppDir);
    // Languages after the sixth get no button.
    for (int k = 0; k < std::min<int>(languages.size(), kMaxLanguages); ++k) {
        QToolButton* b = sBtnG[k];
        // Set even when just the picture is shown, because sBtnGClick reads the chosen language
        // from this text.
        b->setText(languages.at(k));
        const QString name = m_texts.text(languages.at(k), QStringLiteral("ButtonImage"), kButtonImage).trimmed();
        const QString path = pictureInside(config, name);
        const QPixmap picture = path.isEmpty() ? QPixmap() : QPixmap(path);
        if (!picture.isNull()) {
            b->setIcon(QIcon(picture));
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        } else {
            notice(msg2);
            // Without its picture the button shows the language's name, so it can still be chosen.
            b->setIcon(QIcon());
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        }
        b->show();
    }
    return true;
}

// FLanguage must be set before sBtnNextClick, whose LeaveStep applies it. FLanguageName keeps the
// name as the button has it, for the summary and the program's settings file.
void FrmSet1::sBtnGClick(int index)
{
    if (index < 0 || index >= kMaxLanguages)
        return;
    FLanguageName = sBtnG[index]->text();
    FLanguage = FLanguageName.trimmed();
    sBtnNextClick();
}

void FrmSet1::sBtnNextClick()
{
    if (!LeaveStep())
        return;
    ++FStep;
    ShowStep();
}

// Goes back without LeaveStep, so nothing on the page is checked or stored.
void FrmSet1::sBtnPreviousClick()
{
    --FStep;
    ShowStep();
}

bool FrmSet1::LeaveStep()
{
    switch (FStep) {
    case 0: {
        ApplyLanguage(FLanguage);
        if (!m_services.drives)
            return false;
        QString root;
        // Number 1 is the home folder, so 2 is the first other drive and is preferred, with home
        // as the fallback. With neither, the language page stays. Going back and choosing a
        // language again replaces a path already typed.
        if (!FindFixedDrive(*m_services.drives, 2, &root) && !FindFixedDrive(*m_services.drives, 1, &root))
            return false;
        sEdit1->setText(root);
        return true;
    }
    case 1: {
        FInstallPath = sEdit1->text();
        // Shortcuts and the start name the program by this path: it must not depend on where
        // the installer was started from.
        if (!QDir::isAbsolutePath(FInstallPath)) {
            notice(ReadLanguageText(QStringLiteral("Msg8"), kMsg8));
            return false;
        }
        // mkdir makes just the last part of the path and its result is not looked at here.
        // CopyFolder later creates what is still missing and reports a failure.
        QDir().mkdir(FInstallPath);
        sMemo1->clear();
        sMemo1->appendPlainText(rule());
        sMemo1->appendPlainText(ReadLanguageText(QStringLiteral("Msg5"), kMsg5) + FLanguageName);
        sMemo1->appendPlainText(ReadLanguageText(QStringLiteral("Msg6"), kMsg6) + FInstallPath);
        sMemo1->appendPlainText(rule());
        return true;
    }
    default:
        return true;
    }
}

void FrmSet1::sButton1Click()
{
    const QString current = sEdit1->text();
    const QString chosen = m_services.chooseFolder ? m_services.chooseFolder(this, current)
                                                   : FileDialogs::existingFolder(this, sGroupBox2->title(), current);
    // An empty answer means the dialog was cancelled, so the path in the edit stays.
    if (chosen.isEmpty())
        return;
    sEdit1->setText(chosen);
    // LeaveStep reads the edit again, so a path changed by hand after the dialog wins over this
    // one.
    FInstallPath = chosen;
}

void FrmSet1::ListSourceFiles(const QString& folder)
{
    // The leading :: picks the free function, which the member of the same name hides.
    sListBox1->addItems(::ListSourceFiles(folder));
}

// Must name the folder that CopyFolder fills, which is FInstallPath plus the last part of the
// source path, the edition: /opt/a with edition E gives /opt/a/E/. File names are appended to the
// result directly, so the closing slash is needed.
QString FrmSet1::programFolder() const
{
    return JoinFolder(JoinFolder(FInstallPath, m_config.standardEdition), QString());
}

void FrmSet1::sButton2Click()
{
    if (!m_services.prompts
        || !m_services.prompts->questionYesNo(FMsgCaption1, ReadLanguageText(QStringLiteral("Msg1"), kMsg1),
                                              Prompts::Icon::Information))
        return;
    FLinkDescription = ReadLanguageText(QStringLiteral("LinkTile"), kLinkTile).trimmed();
    FGroupName = SafeFileName(ReadLanguageText(QStringLiteral("StartFilesName"), kGroupName).trimmed(), kGroupName);
    // This text becomes a file name, VELMORA giving VELMORA.desktop, so it goes through
    // SafeFileName with the built-in name to fall back on. The three texts are fixed now and used
    // by sButton3Click.
    FLinkName = SafeFileName(ReadLanguageText(QStringLiteral("SetFileName"), kLinkName).trimmed(), kLinkName);

    sBtnPrevious->hide();
    sMemo1->appendPlainText(ReadLanguageText(QStringLiteral("Msg3"), kMsg3));

    const QString source = SetupMedia::editionFolder(FAppDir, m_config.standardEdition);
    ListSourceFiles(source);
    CopyOptions options;
    // When installing over an earlier copy, these entries stay as the site left them, while the
    // other files are replaced.
    options.keepExisting = SiteKeptEntries(m_config);
    options.executableName = m_config.standardFileName;
    CopyResult copied;
    {
        // Lives in its own block so that it is gone before a notice can open.
        BusyCursor busy;
        copied = CopyFolder(source, FInstallPath, options);
    }
    if (!copied.ok) {
        // Nothing is said to be installed: the summary stays, with Back to choose another folder.
        notice(ReadLanguageText(QStringLiteral("Msg7"), kMsg7) + QStringLiteral("\n") + copied.failedPath);
        sBtnPrevious->show();
        return;
    }

    // The files are in place by now. With Install and Back both hidden, a second copy cannot be
    // started and the timer alone moves the wizard on.
    sButton2->hide();
    sGauge1->setValue(0);
    sGauge1->show();
    Timer1->start();
}

void FrmSet1::Timer1Timer()
{
    if (sGauge1->value() < 100) {
        const int count = std::max(1, sListBox1->count());
        // The file names take turns by gauge value: with 3 names, 50 shows the one at index 2.
        // count is at least 1, which keeps the remainder defined for an empty list.
        const QListWidgetItem* item = sListBox1->item(sGauge1->value() % count);
        sLabel3->setText(FAppDir + (item ? item->text() : QString()));
        // A step is 0 to 6, so the gauge may stand still for a tick. QProgressBar ignores values
        // above its maximum, so without the limit 98 + 6 would be dropped instead of ending at
        // 100.
        sGauge1->setValue(std::min(100, sGauge1->value() + int(QRandomGenerator::global()->bounded(7))));
        return;
    }
    sLabel3->clear();
    Timer1->stop();
    sLabel1->hide();
    sMemo1->hide();
    sButton3->show();
    sCheckBox3->show();
    sCheckBox4->show();
    sCheckBox5->show();
}

void FrmSet1::sButton3Click()
{
    const QString program = programFolder() + m_config.standardFileName;
    const QString settings = programFolder() + m_config.standardConfigName;
    const QString linkFile = FLinkName + QStringLiteral(".desktop");
    // The group is made before the shortcut that goes into it, and also when the program file is
    // missing; the shortcuts below need that file.
    if (sCheckBox4->isChecked() && m_services.folders)
        CreateProgramGroup(*m_services.folders, FGroupName);
    if (QFileInfo(program).isFile() && m_services.folders) {
        if (sCheckBox3->isChecked())
            CreateDesktopShortcut(*m_services.folders, program, linkFile, FLinkDescription);
        if (sCheckBox4->isChecked())
            CreateProgramGroupShortcut(*m_services.folders, FGroupName, program, linkFile, FLinkDescription);
    }
    // Writes the language under the section named by standardItemName, in an existing settings
    // file only; none is created for it.
    if (QFileInfo(settings).isFile())
        IniFile::writeValue(settings, m_config.standardItemName, QStringLiteral("Language"), FLanguageName);
    if (sCheckBox5->isChecked() && m_services.desktop)
        m_services.desktop->startProgram(program);
    close();
}
