#pragma once
// The fixed texts of the Information menu. Plain text, lines joined by single
// line feeds, no line feed at the end.

namespace solmet::app {

extern const char* const disclaimer_text;
extern const char* const assumptions_text;
extern const char* const about_text;

} // namespace solmet::app
