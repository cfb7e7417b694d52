#include "IncidentDialog.hpp"

#include "incident_fields.hpp"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <string>

IncidentDialog::IncidentDialog(const solmet::casefile::Incident& i, QWidget* parent)
    : QDialog(parent), name(new QLineEdit(QString::fromStdString(i.name))),
      datetime(new QLineEdit(QString::fromStdString(i.datetime))),
      stream(new QLineEdit(QString::fromStdString(i.stream))),
      latitude(new QLineEdit(QString::fromStdString(i.latitude))),
      longitude(new QLineEdit(QString::fromStdString(i.longitude))),
      reporter(new QLineEdit(QString::fromStdString(i.reporter))),
      notes(new QPlainTextEdit(QString::fromStdString(i.notes))), problem(new QLabel) {
    setWindowTitle(tr("Incident Details"));
    name->setObjectName("lineEdit_incidentName");
    datetime->setObjectName("lineEdit_incidentDateTime");
    stream->setObjectName("lineEdit_incidentStream");
    latitude->setObjectName("lineEdit_incidentLatitude");
    longitude->setObjectName("lineEdit_incidentLongitude");
    reporter->setObjectName("lineEdit_incidentReporter");
    notes->setObjectName("plainTextEdit_incidentNotes");
    notes->setTabChangesFocus(true);
    problem->setObjectName("label_incidentProblem");
    problem->setStyleSheet("color: #b00020");
    problem->setWordWrap(true);
    problem->hide();

    auto* form = new QFormLayout;
    for (const solmet::form::IncidentField& f : solmet::form::incident_fields) {
        QWidget* field = fieldOf(f.key);
        if (auto* line = qobject_cast<QLineEdit*>(field))
            line->setPlaceholderText(QString::fromUtf8(f.placeholder));
        form->addRow(QString::fromUtf8(f.label), field);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &IncidentDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &IncidentDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(problem);
    layout->addWidget(buttons);
    resize(480, sizeHint().height());
}

solmet::casefile::Incident IncidentDialog::incident() const {
    return {name->text().toStdString(),        datetime->text().toStdString(),
            stream->text().toStdString(),      latitude->text().toStdString(),
            longitude->text().toStdString(),   reporter->text().toStdString(),
            notes->toPlainText().toStdString()};
}

QWidget* IncidentDialog::fieldOf(const std::string& key) const {
    if (key == "name") return name;
    if (key == "datetime") return datetime;
    if (key == "stream") return stream;
    if (key == "latitude") return latitude;
    if (key == "longitude") return longitude;
    if (key == "reporter") return reporter;
    return notes;
}

void IncidentDialog::accept() {
    // Each field at fault gets a red frame and its reason as its tooltip
    // (the last reason, when a coordinate is both too long and no number).
    for (const solmet::form::IncidentField& f : solmet::form::incident_fields) {
        QWidget* field = fieldOf(f.key);
        field->setStyleSheet(QString());
        field->setToolTip(QString());
    }
    QStringList lines;
    for (const solmet::form::IncidentProblem& p : solmet::form::incident_problems(incident())) {
        QWidget* field = fieldOf(p.key);
        field->setStyleSheet(QStringLiteral("%1 { border: 2px solid #d32f2f; }")
                                 .arg(QLatin1String(field->metaObject()->className())));
        field->setToolTip(QString::fromStdString(p.why));
        lines << QString::fromStdString(p.line);
    }
    const QString why = lines.join('\n');
    problem->setText(why);
    problem->setVisible(!why.isEmpty());
    if (why.isEmpty()) QDialog::accept();
}
