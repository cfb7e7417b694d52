#include "report_text.hpp"

#include "form_keys.hpp"

namespace solmet::app {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

QList<TextLine> text_lines(const std::vector<WordLine>& words) {
    QList<TextLine> lines;
    for (const WordLine& w : words)
        lines.append({qs(w.name), qs(w.label), qs(w.value)});
    return lines;
}

} // namespace

QStringList qt_texts(const std::vector<std::string>& texts) {
    QStringList out;
    for (const std::string& t : texts)
        out << qs(t);
    return out;
}

QString input_label(const std::string& key) {
    return qs(form::label(key));
}

QString time_text(double t_s) {
    return qs(time_words(t_s));
}

QList<TextLine> figure_lines(const RunFigures& f) {
    return text_lines(figure_words(f));
}

QList<TextLine> point_lines(const HistoryData& h, double Ct_mg_l) {
    return text_lines(point_words(h, Ct_mg_l));
}

QString varied_text(const RangeData& r) {
    return qs(varied_words(r));
}

QString samples_text(const RangeData& r) {
    return qs(samples_words(r));
}

QString failure_text(const RangeFailure& f) {
    return qs(failure_words(f));
}

QList<TextLine> range_lines(const RangeData& r) {
    return text_lines(range_words(r));
}

} // namespace solmet::app
