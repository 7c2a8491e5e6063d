#include "NavigationBar.h"

#include "NavIcons.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QWidget>

namespace {

struct NavDef {
    const char* name;
    const char* caption;
};
constexpr std::array<NavDef, NavigationBar::PageCount> kNav = {{
    {"S_Home", "Home"},
    {"S_Employee", "Employee"},
    {"S_Clock", "Time Clock"},
    {"S_Abnormal", "Abnormal"},
    {"S_Report", "Report"},
    {"S_Setting", "Setting"},
}};

} // namespace

NavigationBar::NavigationBar(QWidget* window) : QObject(window)
{
    auto* bar = new QWidget(window);
    bar->setObjectName(QStringLiteral("sCoolBar1"));
    bar->setGeometry(0, 30, 904, 60);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 2, 4, 2);
    for (int i = 0; i < PageCount; ++i) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QLatin1String(kNav[std::size_t(i)].name));
        b->setText(QLatin1String(kNav[std::size_t(i)].caption));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIconSize(QSize(32, 27));
        b->setAutoRaise(true);
        b->setMinimumWidth(90);
        m_buttons[std::size_t(i)] = b;
        barLayout->addWidget(b);
        setButtonImage(i, i);
        connect(b, &QToolButton::clicked, this, [this, i] { Q_EMIT pageClicked(i); });
    }
    barLayout->addStretch(1);
    m_test = new QToolButton(bar);
    m_test->setObjectName(QStringLiteral("S_Test"));
    m_test->setText(QStringLiteral("Not Connected"));
    m_test->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_test->setIconSize(QSize(32, 27));
    m_test->setAutoRaise(true);
    m_test->setIcon(NavIcons::image(6));
    barLayout->addWidget(m_test);
}

void NavigationBar::setButtonImage(int page, int image)
{
    m_images[std::size_t(page)] = image;
    m_buttons[std::size_t(page)]->setIcon(NavIcons::image(image));
    m_buttons[std::size_t(page)]->setProperty("ImageIndex", image);
}

void NavigationBar::highlight(int page)
{
    for (int i = 0; i < PageCount; ++i)
        setButtonImage(i, i);
    if (page >= 0 && page < PageCount)
        setButtonImage(page, page + HighlightOffset);
}

int NavigationBar::shownPage() const
{
    for (int i = 0; i < PageCount; ++i)
        if (m_images[std::size_t(i)] == i + HighlightOffset)
            return i;
    return -1;
}
