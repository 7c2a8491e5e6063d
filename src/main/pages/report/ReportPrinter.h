#pragma once

#include "ReportLayout.h"

#include <QString>

#include <functional>
#include <memory>

class QFont;
class QPaintDevice;
class QPainter;
class QPrinter;
class QPrintPreviewDialog;
class QWidget;

// Draws report layouts onto a printer: the preview window, a printout or a PDF file.
namespace ReportPrinter {

// A4 portrait, full page: the layout carries its own margins.
void setUpPrinter(QPrinter& printer);
// Every page of the layout, a new printer page for each after the first. False when the
// printer cannot be painted on.
bool paint(QPrinter& printer, const ReportLayout& layout);
// One page onto a painter whose device is pixelsPerMm fine.
void paintPage(QPainter& painter, const LayoutPage& page, double pixelsPerMm);
// The cell's font, made smaller where its text would not fit textRect (device pixels) on
// device: a long title or a translated text stays inside its frame. Never below 5 points.
QFont fittedFont(const LayoutCell& cell, const QRectF& textRect, QPaintDevice* device);

// Writes the layout as a PDF file (under a temporary name first). False with *error.
bool writePdf(const ReportLayout& layout, const QString& fileName, QString* error = nullptr);

// The preview window over printer: zoom, page view and print from its tool bar, plus a
// "Save as PDF" button that asks choosePdf for a file name (empty: cancelled) and reports a
// failure through failed.
QPrintPreviewDialog* createPreview(QPrinter& printer, std::shared_ptr<const ReportLayout> layout, QWidget* parent,
                                   const QString& savePdfText, std::function<QString()> choosePdf,
                                   std::function<void(const QString& error)> failed);

} // namespace ReportPrinter
