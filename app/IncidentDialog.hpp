#pragma once
// Edit → Incident Details…: who, what and where of the incident, all
// optional. Latitude and longitude are checked as decimal degrees, and every
// text against the length a case keeps (casefile::incident_text_problem),
// before the dialog accepts; a field at fault is marked and named, with the
// limit.

#include "case_file.hpp"

#include <QDialog>

#include <string>

QT_BEGIN_NAMESPACE
class QLabel;
class QLineEdit;
class QPlainTextEdit;
QT_END_NAMESPACE

class IncidentDialog : public QDialog {
    Q_OBJECT

  public:
    explicit IncidentDialog(const solmet::casefile::Incident& incident, QWidget* parent = nullptr);

    solmet::casefile::Incident incident() const;

  public slots:
    void accept() override;

  private:
    // The field of an incident key.
    QWidget* fieldOf(const std::string& key) const;

    QLineEdit* name;
    QLineEdit* datetime;
    QLineEdit* stream;
    QLineEdit* latitude;
    QLineEdit* longitude;
    QLineEdit* reporter;
    QPlainTextEdit* notes;
    QLabel* problem;
};
