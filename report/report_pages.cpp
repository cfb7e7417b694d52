#include "report_pages.hpp"

#include "fixed_layout.hpp"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <vector>

namespace solmet::app {

namespace {

// One thing laid out in the body, top to bottom: a paragraph (a heading, a
// figure, a note) or a table.
struct Item {
    // A lead is a paragraph that ends in a colon ("Notes:", "References:"):
    // it introduces what follows, as a heading does.
    enum Kind { Paragraph, Heading, Lead, Figure, Note, Table } kind = Paragraph;
    QTextBlock block;            // a paragraph's
    QTextTable* table = nullptr; // a table's
    bool starred = false;        // a table whose first label ends in "*"
};

std::vector<Item> body_items(QTextDocument& doc) {
    std::vector<Item> items;
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
            Item item{Item::Table, {}, table, false};
            const QString label = table->cellAt(0, 0).firstCursorPosition().block().text();
            item.starred = label.endsWith('*');
            items.push_back(item);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        // The empty paragraphs the document keeps between tables take no room.
        if (!block.isValid() || block.length() <= 1) continue;
        const QString text = block.text();
        Item::Kind kind = Item::Paragraph;
        if (block.blockFormat().headingLevel() > 0)
            kind = Item::Heading;
        else if (text.contains(QChar::ObjectReplacementCharacter))
            kind = Item::Figure;
        else if (text.startsWith('*'))
            kind = Item::Note;
        else if (text.trimmed().endsWith(':'))
            kind = Item::Lead;
        items.push_back({kind, block, nullptr, false});
    }
    return items;
}

// Where a stretch of the body lies in the document, top of its first line to
// bottom of its last, and the height its lines take without the gap of a page
// break between them.
struct Extent {
    double top = 0;
    double bottom = 0;
    double height = 0;
};

void add_block(const QAbstractTextDocumentLayout* layout, const QTextBlock& block, Extent& e,
               bool& first) {
    // Asking for the block's rectangle lays it out; the rectangle's top is
    // where its lines are measured from.
    const double origin = layout->blockBoundingRect(block).top();
    const QTextLayout* lines = block.layout();
    if (!lines || lines->lineCount() == 0) return;
    const QTextLine head = lines->lineAt(0);
    const QTextLine tail = lines->lineAt(lines->lineCount() - 1);
    const double top = origin + head.y();
    const double bottom = origin + tail.y() + tail.height();
    e.top = first ? top : std::min(e.top, top);
    e.bottom = first ? bottom : std::max(e.bottom, bottom);
    first = false;
    for (int k = 0; k < lines->lineCount(); ++k)
        e.height += lines->lineAt(k).height();
}

Extent extent(const QAbstractTextDocumentLayout* layout, const Item& item) {
    Extent e;
    bool first = true;
    if (!item.table) {
        add_block(layout, item.block, e, first);
        return e;
    }
    // The cells of a row side by side: the row is as tall as its tallest cell.
    double tallest = 0;
    for (int row = 0; row < item.table->rows(); ++row) {
        double row_height = 0;
        for (int column = 0; column < item.table->columns(); ++column) {
            const QTextTableCell cell = item.table->cellAt(row, column);
            Extent in_cell;
            bool cell_first = true;
            const QTextBlock last = cell.lastCursorPosition().block();
            for (QTextBlock b = cell.firstCursorPosition().block(); b.isValid(); b = b.next()) {
                add_block(layout, b, in_cell, cell_first);
                if (b == last) break;
            }
            if (cell_first) continue;
            e.top = first ? in_cell.top : std::min(e.top, in_cell.top);
            e.bottom = first ? in_cell.bottom : std::max(e.bottom, in_cell.bottom);
            first = false;
            row_height = std::max(row_height, in_cell.height);
        }
        tallest += row_height;
    }
    e.height = tallest;
    return e;
}

void break_before(Item& item) {
    if (item.table) {
        QTextTableFormat format = item.table->format();
        format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
        item.table->setFormat(format);
        return;
    }
    QTextBlockFormat format = item.block.blockFormat();
    format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(item.block).setBlockFormat(format);
}

bool breaks_before(const Item& item) {
    const QTextFormat::PageBreakFlags policy = item.table
                                                   ? item.table->format().pageBreakPolicy()
                                                   : item.block.blockFormat().pageBreakPolicy();
    return policy & QTextFormat::PageBreak_AlwaysBefore;
}

bool keeps_with_next(const Item& item) {
    return item.kind == Item::Heading || item.kind == Item::Lead || item.kind == Item::Figure;
}

// One walk down the document, breaking pages where keep_together says;
// whether it broke any.
bool break_pages(QTextDocument& doc) {
    std::vector<Item> items = body_items(doc);
    const int n = static_cast<int>(items.size());
    const QAbstractTextDocumentLayout* layout = doc.documentLayout();
    const double page = doc.pageSize().height();
    const QTextFrameFormat root = doc.rootFrame()->frameFormat();
    const double body = page - root.topMargin() - root.bottomMargin();
    const auto page_of = [page](double y) { return static_cast<int>(std::floor(y / page)); };
    // A bottom exactly on a page's end is on that page.
    const auto last_page_of = [page](const Extent& e) {
        return static_cast<int>(std::floor((e.bottom - 0.5) / page));
    };

    std::vector<bool> broken(items.size(), false);
    for (int i = 0; i < n; ++i)
        broken[i] = breaks_before(items[i]);
    bool broke = false;
    for (int i = 0; i < n; ++i) {
        if (broken[i]) continue;
        const Extent here = extent(layout, items[i]);
        bool cut = false;
        double needs = here.height;
        if (keeps_with_next(items[i]) && i + 1 < n) {
            // A heading or a lead with the first line below it; a figure with
            // its caption.
            const Extent next = extent(layout, items[i + 1]);
            cut = page_of(here.top) != page_of(next.top);
            needs += next.height; // at most: the first line of what follows will do
            needs = std::min(needs, here.height + body / 4);
        } else if (items[i].starred) {
            // The starred row down to the note that explains the star.
            int note = i + 1;
            while (note < n && items[note].kind == Item::Table)
                ++note;
            if (note < n && items[note].kind == Item::Note) {
                Extent all = here;
                for (int k = i + 1; k <= note; ++k) {
                    const Extent e = extent(layout, items[k]);
                    all.bottom = std::max(all.bottom, e.bottom);
                    needs += e.height;
                }
                cut = page_of(all.top) != last_page_of(all);
            } else {
                cut = page_of(here.top) != last_page_of(here);
            }
        } else if (items[i].kind == Item::Table) {
            cut = page_of(here.top) != last_page_of(here);
        }
        if (!cut || needs > body) continue;
        // A heading (or figure) kept with this item goes over with it.
        int k = i;
        while (k > 0 && keeps_with_next(items[k - 1]) && !broken[k - 1])
            --k;
        break_before(items[k]);
        broken[k] = true;
        broke = true;
        // Only what follows the break moved: look again from it.
        i = k - 1;
    }
    return broke;
}

} // namespace

void keep_together(QTextDocument& doc) {
    // Laid out again from a break on, the document keeps the height it had
    // before (Qt 5.15): laid out whole once more, it has its true pages, and
    // is walked again in case they differ. Each walk that breaks a page adds
    // a break before an item that had none, so the walks are bounded too.
    for (int walk = 0; walk < 8 && break_pages(doc); ++walk)
        doc.setPageSize(doc.pageSize());
}

namespace {

// The text of a header or footer, laid out like the body (same units, no
// device of its own) to `width`: `left` and `right` on one line.
class MarkLine {
  public:
    explicit MarkLine(double width) {
        doc_.setUndoRedoEnabled(false);
        doc_.setDefaultFont(report_font(7));
        doc_.setDocumentMargin(0);
        doc_.setTextWidth(width);
    }
    void set(const QString& left, const QString& right) {
        doc_.setHtml(
            "<table width='100%' cellspacing='0' cellpadding='0'><tr><td style='color:#444'>" +
            left.toHtmlEscaped() + "</td><td align='right' style='color:#444'>" +
            right.toHtmlEscaped() + "</td></tr></table>");
    }
    double height() const { return doc_.size().height(); }
    void draw(QPainter& painter, QPointF at) const {
        painter.save();
        painter.translate(at);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, Qt::black);
        doc_.documentLayout()->draw(&painter, context);
        painter.restore();
    }
    QFont font() const { return doc_.defaultFont(); }

  private:
    QTextDocument doc_;
};

// `text` cut to fit `width` on one line of `font`, with an ellipsis. A name
// may be a megabyte long: only its start is measured.
QString fitted(const QString& text, const QFont& font, double width) {
    return QFontMetricsF(font).elidedText(text.left(400).simplified(), Qt::ElideRight, width);
}

} // namespace

void print_pages(const QTextDocument& doc, QPagedPaintDevice* device, const PageMarks& marks,
                 double side, int from, int to) {
    QPainter painter(device);
    if (!painter.isActive()) return;
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    const QSizeF page = doc.pageSize();
    const int count = doc.pageCount();
    if (from == 0 && to == 0) {
        from = 1;
        to = count;
    }
    from = std::max(1, from);
    to = std::min(count, to);
    if (to < from) return;

    // From document units to the device's: the device's dots per inch over
    // the layout's, then the page's size in the document onto the paper, as
    // QTextDocument::print does; the two scales make one.
    painter.scale(device->width() / page.width(), device->height() / page.height());

    const QTextFrameFormat root = doc.rootFrame()->frameFormat();
    const double width = page.width() - 2 * side;
    MarkLine header(width);
    header.set(fitted(marks.identity, header.font(), width * 0.75), marks.date);
    const double header_top = root.topMargin() - page_mark_room;
    MarkLine footer(width);
    const double footer_top = page.height() - root.bottomMargin() + page_mark_room / 2;

    for (int index = from;; ++index) {
        painter.save();
        const double top = (index - 1) * page.height();
        painter.translate(0, -top);
        const QRectF view(0, top, page.width(), page.height());
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        // Black text on paper, whatever the desktop's palette says.
        context.palette.setColor(QPalette::Text, Qt::black);
        layout->draw(&painter, context);
        painter.restore();

        header.draw(painter, {side, header_top});
        footer.set({}, QStringLiteral("page %1 of %2").arg(index).arg(count));
        footer.draw(painter, {side, footer_top});

        if (index == to || !device->newPage()) break;
    }
}

} // namespace solmet::app
