// Off-screen rendering and the export menu shared by the results plots.

#include "plot_render.hpp"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <qwt_plot_renderer.h>

#include <cmath>

namespace solmet::app {

namespace {

constexpr double mm_per_inch = 25.4;

QSize pixels(const QSizeF& size_mm, double dpi) {
    return QSize(static_cast<int>(std::lround(size_mm.width() / mm_per_inch * dpi)),
                 static_cast<int>(std::lround(size_mm.height() / mm_per_inch * dpi)));
}

} // namespace

void renderPlot(QwtPlot& plot, QPainter& painter, const QRectF& rect) {
    // White paper behind the plot whatever the window's palette; the canvas
    // frame is a screen decoration and stays off paper.
    painter.save();
    painter.fillRect(rect, Qt::white);
    QwtPlotRenderer renderer;
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardBackground);
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardCanvasBackground);
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardCanvasFrame);
    renderer.render(&plot, &painter, rect);
    painter.restore();
}

QImage plotImage(QwtPlot& plot, const QSizeF& size_mm, int dpi) {
    QImage image(pixels(size_mm, dpi), QImage::Format_ARGB32);
    const int dots_per_metre = static_cast<int>(std::lround(dpi / mm_per_inch * 1000.0));
    image.setDotsPerMeterX(dots_per_metre);
    image.setDotsPerMeterY(dots_per_metre);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderPlot(plot, painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    return image;
}

QString exportPng(QwtPlot& plot, const QString& path, const QSizeF& size_mm, int dpi) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    if (!plotImage(plot, size_mm, dpi).save(&file, "PNG")) {
        file.cancelWriting();
        return QStringLiteral("The image could not be written.");
    }
    if (!file.commit()) return file.errorString();
    return {};
}

QString exportSvg(QwtPlot& plot, const QString& path, const QSizeF& size_mm) {
    constexpr int dpi = 90;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    const QSize size = pixels(size_mm, dpi);
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setResolution(dpi);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(plot.title().text());
    {
        QPainter painter(&svg);
        renderPlot(plot, painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    if (!file.commit()) return file.errorString();
    return {};
}

ExportablePlot::ExportablePlot(QWidget* parent) : QwtPlot(parent) {
    setCanvasBackground(Qt::white);
    setAutoFillBackground(true);
}

QImage ExportablePlot::screenImage() {
    QImage image(size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderPlot(*this, painter, QRectF(rect()));
    return image;
}

void ExportablePlot::copyToClipboard() {
    QApplication::clipboard()->setImage(screenImage());
}

void ExportablePlot::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("Export PNG\u2026"), this,
                   [this] { askAndExport(QStringLiteral("PNG image (*.png)"), "png"); });
    menu.addAction(QStringLiteral("Export SVG\u2026"), this,
                   [this] { askAndExport(QStringLiteral("SVG drawing (*.svg)"), "svg"); });
    menu.addAction(QStringLiteral("Copy to clipboard"), this, &ExportablePlot::copyToClipboard);
    menu.exec(event->globalPos());
}

void ExportablePlot::askAndExport(const QString& filter, const QString& suffix) {
    QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Export plot"), QString(), filter);
    if (path.isEmpty()) return;
    if (!path.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive))
        path += QLatin1Char('.') + suffix;
    const QString error =
        suffix == QLatin1String("svg") ? exportSvg(*this, path) : exportPng(*this, path);
    if (error.isEmpty()) return;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Error"),
                    QStringLiteral("The plot could not be written to %1: %2").arg(path, error),
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace solmet::app
