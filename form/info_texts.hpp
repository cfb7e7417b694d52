#pragma once
// The fixed texts of the Information menu. Plain text, lines joined by single
// line feeds, no line feed at the end.

namespace solmet::app {

extern const char* const disclaimer_text;
extern const char* const assumptions_text;
extern const char* const about_text;

// What the field-data estimate beside the affected reach is (Information >
// Field data); and its summary, the Assumptions' ninth item word for word,
// which the report prints under its figures.
extern const char* const field_data_text;
extern const char* const field_note_text;

// The form's note on its starred "Toxicity Value (mg / L)*", where the value
// comes from; and the Assumptions' sentence on what the value is (in
// assumptions_text word for word). The report prints both under its inputs.
extern const char* const toxicity_note_text;
extern const char* const toxicity_basis_text;

} // namespace solmet::app
