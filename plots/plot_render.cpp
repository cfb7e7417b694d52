// Off-screen rendering and the export menu shared by the results plots.

#include "plot_render.hpp"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QShortcut>
#include <QStandardPaths>
#include <QSvgGenerator>

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_renderer.h>
#include <qwt_plot_textlabel.h>
#include <qwt_scale_widget.h>
#include <qwt_symbol.h>

#include "c_scale_draw.hpp"
#include "colour_contrast.hpp"

#include <algorithm>
#include <cmath>

namespace solmet::app {

namespace {

constexpr double mm_per_inch = 25.4;

QSize pixels(const QSizeF& size_mm, double dpi) {
    return QSize(static_cast<int>(std::lround(size_mm.width() / mm_per_inch * dpi)),
                 static_cast<int>(std::lround(size_mm.height() / mm_per_inch * dpi)));
}

// Black ink on white paper, whatever the desktop's colours; the rest of the
// palette as the plot has it.
QPalette paperPalette(QPalette palette) {
    for (auto role : {QPalette::Window, QPalette::Base})
        palette.setColor(role, Qt::white);
    for (auto role : {QPalette::WindowText, QPalette::Text})
        palette.setColor(role, Qt::black);
    return palette;
}

// The plot on paper for the length of one drawing: the plot's palette (its
// own or the inherited one) is put back at the end.
class OnPaper {
  public:
    explicit OnPaper(QwtPlot& plot)
        : plot(plot), own(plot.testAttribute(Qt::WA_SetPalette)), screen(plot.palette()) {
        plot.setPalette(paperPalette(screen));
    }
    ~OnPaper() { plot.setPalette(own ? screen : QPalette()); }
    OnPaper(const OnPaper&) = delete;
    OnPaper& operator=(const OnPaper&) = delete;

  private:
    QwtPlot& plot;
    bool own;
    QPalette screen;
};

} // namespace

void renderPlot(QwtPlot& plot, QPainter& painter, const QRectF& rect) {
    // White paper behind the plot whatever the window's palette; the canvas
    // frame is a screen decoration and stays off paper.
    const OnPaper paper(plot);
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
    for (int axis = 0; axis < axisCnt; ++axis)
        setAxisScaleDraw(axis, new CScaleDraw);
    setAutoFillBackground(true);
    followPalette();
    // The canvas takes the keyboard for the menu: it shows when it has focus,
    // and Shift+F10 opens the menu as the Menu key does.
    if (auto* plot_canvas = qobject_cast<QwtPlotCanvas*>(canvas()))
        plot_canvas->setFocusIndicator(QwtPlotCanvas::CanvasFocusIndicator);
    auto* menu_key = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), this, nullptr, nullptr,
                                   Qt::WidgetWithChildrenShortcut);
    connect(menu_key, &QShortcut::activated, this,
            [this] { showMenu(canvas()->mapToGlobal(canvas()->rect().center())); });
}

void ExportablePlot::replot() {
    followPalette();
    // The titles may have changed with the data: so may the room they need.
    updateGeometry();
    QwtPlot::replot();
}

QSize ExportablePlot::minimumSizeHint() const {
    const auto advance = [](const QwtText& text) {
        return text.isEmpty() ? 0 : QFontMetrics(text.font()).horizontalAdvance(text.text());
    };
    const auto lineHeight = [](const QwtText& text) { return QFontMetrics(text.font()).height(); };
    // Breathing room at either end of a title, a character of its font.
    const auto padded = [&](const QwtText& text) {
        return text.isEmpty() ? 0
                              : advance(text) + 2 * QFontMetrics(text.font()).averageCharWidth();
    };
    const QwtText x_title = axisTitle(xBottom), y_title = axisTitle(yLeft);
    const int y_axis_width = axisEnabled(yLeft) ? axisWidget(yLeft)->sizeHint().width() : 0;
    const int x_axis_height = axisEnabled(xBottom) ? axisWidget(xBottom)->sizeHint().height() : 0;
    const int title_height = title().isEmpty() ? 0 : lineHeight(title()) + 4;
    const QSize plot = QwtPlot::minimumSizeHint();
    const QMargins margins = contentsMargins();
    // The title is centred over the canvas, beside the left scale, as the
    // bottom scale's title is.
    const int width =
        std::max(plot.width(), y_axis_width + std::max(padded(title()), padded(x_title)) +
                                   margins.left() + margins.right());
    const int height = std::max(plot.height(), title_height + x_axis_height + padded(y_title) +
                                                   margins.top() + margins.bottom());
    return {width, height};
}

void ExportablePlot::changeEvent(QEvent* event) {
    QwtPlot::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        followPalette();
        QwtPlot::replot();
    }
}

void ExportablePlot::followPalette() {
    const QColor base = palette().color(QPalette::Base);
    const QColor text = palette().color(QPalette::Text);
    constexpr double text_ratio = 4.5, line_ratio = 3.0;
    setCanvasBackground(base);
    const auto readableLabel = [&](QwtText label) {
        if (label.isEmpty()) return label;
        // A label without a colour of its own is drawn in the text colour.
        const QColor own = label.color().isValid() ? label.color() : text;
        label.setColor(readableOn(own, base, text_ratio));
        return label;
    };
    const auto readablePen = [&](QPen pen) {
        if (pen.style() != Qt::NoPen) pen.setColor(readableOn(pen.color(), base, line_ratio));
        return pen;
    };
    for (QwtPlotItem* item : itemList()) {
        switch (item->rtti()) {
        case QwtPlotItem::Rtti_PlotGrid: {
            auto* grid = static_cast<QwtPlotGrid*>(item);
            // Light lines that stay behind the data: a shade off the canvas.
            QPen pen = grid->majorPen();
            pen.setColor(mixed(base, text, 0.15));
            grid->setMajorPen(pen);
            break;
        }
        case QwtPlotItem::Rtti_PlotTextLabel: {
            auto* hint = static_cast<QwtPlotTextLabel*>(item);
            QwtText label = hint->text();
            // A hint: quieter than the data, still readable.
            label.setColor(readableOn(mixed(text, base, 0.4), base, text_ratio));
            hint->setText(label);
            break;
        }
        case QwtPlotItem::Rtti_PlotCurve: {
            auto* curve = static_cast<QwtPlotCurve*>(item);
            curve->setPen(readablePen(curve->pen()));
            break;
        }
        case QwtPlotItem::Rtti_PlotMarker: {
            auto* marker = static_cast<QwtPlotMarker*>(item);
            marker->setLinePen(readablePen(marker->linePen()));
            marker->setLabel(readableLabel(marker->label()));
            if (const QwtSymbol* symbol = marker->symbol()) {
                // The peak's dot: its ring in the canvas colour sets it off
                // the curve.
                auto* ringed =
                    new QwtSymbol(symbol->style(), symbol->brush(), symbol->pen(), symbol->size());
                QBrush fill = ringed->brush();
                fill.setColor(readableOn(fill.color(), base, line_ratio));
                ringed->setBrush(fill);
                QPen ring = ringed->pen();
                ring.setColor(base);
                ringed->setPen(ring);
                marker->setSymbol(ringed);
            }
            break;
        }
        default:
            break;
        }
    }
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
    showMenu(event->globalPos());
}

void ExportablePlot::showMenu(const QPoint& at) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("menu_plot"));
    menu.addAction(QStringLiteral("Export PNG\u2026"), this,
                   [this] { askAndExport(QStringLiteral("PNG image (*.png)"), "png"); });
    menu.addAction(QStringLiteral("Export SVG\u2026"), this,
                   [this] { askAndExport(QStringLiteral("SVG drawing (*.svg)"), "svg"); });
    menu.addAction(QStringLiteral("Copy to clipboard"), this, &ExportablePlot::copyToClipboard);
    menu.exec(at);
}

QString ExportablePlot::suggestedName() const {
    QString name = title().text().toLower();
    name.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    name.remove(QRegularExpression(QStringLiteral("^-+|-+$")));
    if (name.isEmpty()) name = QStringLiteral("plot");
    return case_name.isEmpty() ? name : case_name + QLatin1Char('-') + name;
}

void ExportablePlot::setExportNaming(const QString& folder, const QString& name) {
    case_folder = folder;
    case_name = name;
}

void ExportablePlot::askAndExport(const QString& filter, const QString& suffix) {
    // The dialog adds the suffix itself, so that its question about
    // replacing a file is asked of the name actually written ("plot" typed
    // is "plot.png"). It opens in the case's folder, else where the last
    // plot went, else in Documents.
    static QString last_folder;
    if (last_folder.isEmpty())
        last_folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QFileDialog dialog(this, QStringLiteral("Export plot"),
                       case_folder.isEmpty() ? last_folder : case_folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(suggestedName() + QLatin1Char('.') + suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().constFirst();
    last_folder = QFileInfo(path).absolutePath();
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
