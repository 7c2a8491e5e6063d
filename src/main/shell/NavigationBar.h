#pragma once

#include <QObject>

#include <array>

class QToolButton;
class QWidget;

// The main window's navigation bar sCoolBar1: the six page buttons with their normal images
// (0 to 5) and highlighted images (7 to 12), and the connection button S_Test at its right end.
class NavigationBar : public QObject
{
    Q_OBJECT
public:
    static constexpr int PageCount = 6;
    static constexpr int HighlightOffset = 7;

    explicit NavigationBar(QWidget* window);

    QToolButton* button(int page) const { return m_buttons.at(std::size_t(page)); }
    QToolButton* testButton() const { return m_test; }

    // Every page button gets its normal image, the page's button its highlighted one (no button
    // for a value outside the pages).
    void highlight(int page);
    int buttonImage(int page) const { return m_images.at(std::size_t(page)); }
    // The page whose button carries its highlighted image, -1 for none.
    int shownPage() const;

Q_SIGNALS:
    void pageClicked(int page);

private:
    void setButtonImage(int page, int image);

    std::array<QToolButton*, PageCount> m_buttons{};
    std::array<int, PageCount> m_images{};
    QToolButton* m_test = nullptr;
};
