#pragma once
// The report's pages: where the paginated document breaks, and how each page
// is drawn with its header (which case, of when) and its footer ("page 2 of
// 5"). The document is laid out in its own units, a page being
// QTextDocument::pageSize() of them; the device gets the pages scaled to its
// paper as QTextDocument::print scales them.

#include <QString>

QT_BEGIN_NAMESPACE
class QPagedPaintDevice;
class QTextDocument;
QT_END_NAMESPACE

namespace solmet::app {

// Height in document units of the band above the text body that holds the
// header, and of the band below it that holds the footer. The document's root
// frame reserves them inside its top and bottom margins on every page.
constexpr double page_mark_room = 20;

// What the header says on every page.
struct PageMarks {
    QString identity; // the case ("ridge.solmet" or "Untitled case") and its incident's name
    QString date;     // the report's date
};

// Moves to the next page, by a page break before them, what should not be cut
// by the page's end, so long as it fits on one page:
//  - a table of one row (label and value together);
//  - a heading, a paragraph ending in a colon ("Notes:"), or a figure, with
//    the first line of what follows it;
//  - the rows from one whose label ends in "*" to the note below the table
//    that starts with "*" and explains it.
// Every break moves only what follows it, so the document is walked once from
// the top, laid out again after each break: at most one break per item.
void keep_together(QTextDocument& doc);

// Draws pages `from` to `to` (1-based, both included; 0 and 0 for all) of the
// paginated `doc` on `device`, each with `marks` in its header and "page N of
// M" in its footer, inside the document's side margins `side` (document
// units). Pages past the document's end are not drawn.
void print_pages(const QTextDocument& doc, QPagedPaintDevice* device, const PageMarks& marks,
                 double side, int from = 0, int to = 0);

} // namespace solmet::app
