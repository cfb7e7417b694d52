#pragma once
// Drawing a plot away from the screen: into any painter (a printer or a PDF
// report page), into an image, or into a file, always through Qwt's renderer so
// that every medium shows the same plot. And the plots' common context menu:
// Export PNG…, Export SVG…, Copy to clipboard.

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <qwt_plot.h>

class QPainter;

namespace solmet::app {

// Draws `plot` into `rect` of `painter` (in the painter's coordinates). Fonts
// and line widths scale with the resolution of the painter's device, so a
// report page at 300 dpi gets a print-quality plot. The plot is not changed.
void renderPlot(QwtPlot& plot, QPainter& painter, const QRectF& rect);

// Drawn on white paper in a light palette whatever the window's: the plot's
// own palette is put back afterwards.

// The plot as an image of size_mm (millimetres, > 0) at dpi (dots per inch,
// > 0), on white.
QImage plotImage(QwtPlot& plot, const QSizeF& size_mm, int dpi);

// Writes the plot as a PNG (image at 96 dpi, 160 × 100 mm unless given) or an
// SVG (vector, same size) file, replacing the file only once it is written
// whole. Returns an empty text on success, otherwise what went wrong.
QString exportPng(QwtPlot& plot, const QString& path, const QSizeF& size_mm = {160, 100},
                  int dpi = 96);
QString exportSvg(QwtPlot& plot, const QString& path, const QSizeF& size_mm = {160, 100});

// A QwtPlot with the export context menu. The export entries ask for a file
// name and report a failed write in an "Error" box.
class ExportablePlot : public QwtPlot {
    Q_OBJECT
  public:
    explicit ExportablePlot(QWidget* parent = nullptr);

    // The plot as an image at its size on screen, for the clipboard.
    QImage screenImage();
    // Puts screenImage() on the clipboard.
    void copyToClipboard();

    // The plot's menu (export, copy) at `at`, in global coordinates: from the
    // mouse, the Menu key or Shift+F10.
    void showMenu(const QPoint& at);

    // Draws the plot again, its items' colours first made readable on the
    // palette's base (see followPalette()).
    void replot() override;

    // At least room for the title and the axis titles on one line each, in
    // the fonts they are drawn in (so on a desktop with large fonts the plot
    // asks for more room instead of cutting them).
    QSize minimumSizeHint() const override;

    // What the export dialog starts from, as the window knows it: the case's
    // folder (empty while the case has no file) and the case's name for a
    // file (empty for none). The dialog opens in that folder, else where the
    // last plot went, else in Documents, and offers "<case>-<plot title>".
    void setExportNaming(const QString& folder, const QString& name);

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // The plot in the colours of its palette: the canvas on the Base colour,
    // the grid a shade off it, the hints, the curves' and markers' lines and
    // labels moved just far enough from their own colours to read on it
    // (4.5:1 for text, 3:1 for lines). Titles and scales take the palette's
    // text colours themselves.
    void followPalette();
    void askAndExport(const QString& filter, const QString& suffix);
    // The file name the export dialog offers: the case's name (when the
    // window gave one) and the plot's title, as a name.
    QString suggestedName() const;
    QString case_folder, case_name;
};

} // namespace solmet::app
