#pragma once
// Where the case's file dialogs (Open, Save As, Export Report) open and the
// name they offer: users look for a case beside the case they have open, or
// where they last put one, not in the program's folder.

#include <QString>

namespace solmet::app {

// The folder to open in: the folder of `case_path` when the case has a file
// (non-empty), else `last_folder` (the last folder a case dialog went to;
// empty when none, or when it no longer exists), else `documents`.
QString startFolder(const QString& case_path, const QString& last_folder, const QString& documents);

// The case's name for a file: the case file's name without its suffix when
// the case has a file, else the incident's name made fit for a file name
// (characters a file system refuses become '-', surrounding blanks and dots
// dropped); empty when neither gives one.
QString caseBaseName(const QString& case_path, const QString& incident_name);

// The file name to offer, ending in `.suffix`: the case file's name when
// the case has a file, else the incident's name made fit for a file name
// (characters a file system refuses become '-', surrounding blanks and dots
// dropped), else `fallback`.
QString suggestedFileName(const QString& case_path, const QString& incident_name,
                          const QString& fallback, const QString& suffix);

} // namespace solmet::app
