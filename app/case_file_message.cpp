#include "case_file_message.hpp"

#include <QRegularExpression>
#include <QTextCodec>

namespace solmet::app {

namespace {

// The reader's prefix for text the JSON parser refused.
constexpr const char* not_json = "The file is not valid JSON";

// Text is UTF-8 throughout; NUL bytes at the end only (a case padded by a
// careless copy) leave it text, for the reader to name where they are.
bool isText(QByteArray bytes) {
    while (bytes.endsWith('\0'))
        bytes.chop(1);
    if (bytes.contains('\0')) return false;
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0;
}

QString hexByte(unsigned char byte) {
    return QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
}

// Length of the UTF-8 sequence that starts at s[i], or 0 when none does.
std::size_t utf8Length(const std::string& s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    std::size_t n = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xe  ? 3
                    : (lead >> 3) == 0x1e ? 4
                                          : 0;
    if (n == 0 || (n > 1 && lead < 0xc2) || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
    return n;
}

} // namespace

QString printable(const std::string& bytes) {
    QString out;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t n = utf8Length(bytes, i);
        if (n == 0 || (n == 1 && lead < 0x20 && lead != '\n' && lead != '\t') || lead == 0x7f) {
            out += hexByte(lead);
            ++i;
            continue;
        }
        out += QString::fromUtf8(bytes.data() + i, static_cast<int>(n));
        i += n;
    }
    return out;
}

CaseFileRefusal case_file_refusal(const std::string& reader_message, const QByteArray& bytes) {
    const QString technical = printable(reader_message);
    if (!isText(bytes)) {
        return {QStringLiteral("It is not a SOLMET case file: it holds binary data, not text. A "
                               "case file is a short text file that SOLMET writes with Save."),
                technical + QStringLiteral("\nIt begins: ") +
                    printable(bytes.left(16).toStdString())};
    }
    if (bytes.trimmed().isEmpty()) {
        return {QStringLiteral("The file is empty: it holds no case."), QString()};
    }
    if (reader_message.rfind(not_json, 0) == 0) {
        // "The file is not valid JSON: at line 4, column 1 it ends before the
        // case is complete.": the line, and what the reader found there.
        static const QRegularExpression at_line(
            QStringLiteral("at line (\\d+)(?:, column \\d+)?(?: (.*?))?\\.?$"));
        const QRegularExpressionMatch line = at_line.match(technical);
        const QString where = line.hasMatch() ? QStringLiteral("at line %1").arg(line.captured(1))
                                              : QStringLiteral("somewhere");
        const QString found = line.hasMatch() && !line.captured(2).isEmpty()
                                  ? line.captured(2)
                                  : QStringLiteral("what is written there is not part of a "
                                                   "case file");
        return {QStringLiteral("The file is damaged %1: %2. It may have been cut short or edited "
                               "by hand.")
                    .arg(where, found),
                technical};
    }
    return {technical, QString()};
}

} // namespace solmet::app
