/*
 * Paints a laid out report onto a printer, for the preview, for paper and for PDF files alike.
 * paint() walks the pages and paintPage() turns each cell from millimetres into device pixels,
 * with fittedFont() shrinking text that is too big for its cell. createPreview() builds a dialog
 * that repaints from the shared layout on request, and its extra action calls writePdf(), which
 * paints the same layout again through a printer of its own. Both routes call setUpPrinter()
 * before painting, because cell positions count from the corner of the paper.
 */
#include "ReportPrinter.h"

#include "ReplaceFile.h"

#include <QAction>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

namespace ReportPrinter {

namespace {

// Latin text in DejaVu; Chinese language files need a CJK face, which fontconfig falls back to.
QFont reportFont(const LayoutCell& cell)
{
    QFont f;
    f.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    f.setPointSizeF(cell.pointSize);
    f.setBold(cell.bold);
    return f;
}

constexpr double kSmallestPoints = 5;

bool fits(const QFont& font, const QRectF& rect, int align, const QString& text, QPaintDevice* device)
{
    // Measured with the metrics of the target device, as the same point size covers more pixels at
    // a higher resolution. The half pixel allows for rounding.
    const QRectF need = QFontMetricsF(font, device).boundingRect(rect, align | Qt::TextWordWrap, text);
    return need.width() <= rect.width() + 0.5 && need.height() <= rect.height() + 0.5;
}

} // namespace

QFont fittedFont(const LayoutCell& cell, const QRectF& textRect, QPaintDevice* device)
{
    QFont f = reportFont(cell);
    // Steps of half a point, clamped at 5: from 5.3 the next size is 5, not 4.8. At 5 the loop
    // ends even if the text still does not fit, and a cell given 5 or less keeps its size.
    for (double points = cell.pointSize; !fits(f, textRect, cell.align, cell.text, device) && points > kSmallestPoints;) {
        points = qMax(kSmallestPoints, points - 0.5);
        f.setPointSizeF(points);
    }
    return f;
}

void setUpPrinter(QPrinter& printer)
{
    // Full page mode and zero margins put the painter's origin at the paper's corner.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

void paintPage(QPainter& painter, const LayoutPage& page, double pixelsPerMm)
{
    const double pad = 0.8 * pixelsPerMm;
    QPen framePen(Qt::black);
    // At 1200 dpi a 0.2 mm line is about 9.4 pixels; at low resolutions the minimum of one pixel
    // applies.
    framePen.setWidthF(qMax(1.0, 0.2 * pixelsPerMm));
    // A page repeats the same texts in cells of the same size ("0", the titles): measure each once.
    QHash<QString, QFont> fonts;
    for (const LayoutCell& cell : page.cells) {
        const QRectF r(cell.rect.x() * pixelsPerMm, cell.rect.y() * pixelsPerMm, cell.rect.width() * pixelsPerMm,
                       cell.rect.height() * pixelsPerMm);
        // Fill, frame, then text: a later fill would cover the other two.
        if (cell.redFill)
            painter.fillRect(r, Qt::red);
        if (cell.frame) {
            painter.setPen(framePen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
        }
        if (cell.text.isEmpty())
            continue;
        const QRectF textRect = r.adjusted(pad, 0, -pad, 0);
        painter.setPen(Qt::black);
        // The key holds all that the fitted font depends on: text, cell size, point size, weight
        // and alignment. The null character keeps a text that ends in digits apart from the width
        // after it.
        const QString key = cell.text + QChar(0) + QString::number(cell.rect.width()) + u'x' + QString::number(cell.rect.height())
                            + u'/' + QString::number(cell.pointSize) + (cell.bold ? u'b' : u'n') + QString::number(cell.align);
        auto font = fonts.constFind(key);
        if (font == fonts.constEnd())
            font = fonts.insert(key, fittedFont(cell, textRect, painter.device()));
        painter.setFont(*font);
        painter.drawText(textRect, int(cell.align) | Qt::TextWordWrap, cell.text);
    }
}

bool paint(QPrinter& printer, const ReportLayout& layout)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Dots per inch to dots per millimetre: 1200 / 25.4 is about 47.2.
    const double pixelsPerMm = printer.resolution() / 25.4;
    for (size_t i = 0; i < layout.pages.size(); ++i) {
        // The painter starts on the first page, so a new one is begun only between pages.
        if (i > 0)
            printer.newPage();
        paintPage(painter, layout.pages[i], pixelsPerMm);
    }
    return painter.end();
}

bool writePdf(const ReportLayout& layout, const QString& fileName, QString* error)
{
    return ReplaceFileWith(
        fileName,
        [&](const QString& temp, QString* e) {
            // Local to the callback, so the printer is gone before ReplaceFileWith carries on with
            // the temporary file.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(temp);
            setUpPrinter(printer);
            if (!paint(printer, layout)) {
                *e = QStringLiteral("Cannot write the file.");
                return false;
            }
            return true;
        },
        error);
}

// The caller must keep the printer alive as long as the dialog, which holds only its address. The
// layout is captured by shared pointer and needs no such care.
QPrintPreviewDialog* createPreview(QPrinter& printer, std::shared_ptr<const ReportLayout> layout, QWidget* parent,
                                   const QString& savePdfText, std::function<QString()> choosePdf,
                                   std::function<void(const QString&)> failed)
{
    setUpPrinter(printer);
    auto* dialog = new QPrintPreviewDialog(&printer, parent);
    dialog->setObjectName(QStringLiteral("ReportPreview"));
    dialog->resize(900, 700);
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [layout](QPrinter* p) { paint(*p, *layout); });
    // If no tool bar is found, the preview works without the PDF action.
    if (auto* bar = dialog->findChild<QToolBar*>()) {
        bar->addSeparator();
        QAction* save = bar->addAction(savePdfText);
        save->setObjectName(QStringLiteral("SavePdf"));
        QObject::connect(save, &QAction::triggered, dialog, [layout, choosePdf, failed] {
            // With no chooser, or an empty name from it, nothing is written and no error is
            // reported.
            const QString name = choosePdf ? choosePdf() : QString();
            if (name.isEmpty())
                return;
            QString error;
            if (!writePdf(*layout, name, &error) && failed)
                failed(error);
        });
    }
    return dialog;
}

} // namespace ReportPrinter
