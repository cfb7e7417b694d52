#include "IncidentDialog.hpp"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <tuple>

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
    datetime->setPlaceholderText(tr("e.g. 2026-08-14 15:40 MDT"));
    latitude->setPlaceholderText(tr("e.g. 44.0521"));
    longitude->setPlaceholderText(tr("e.g. -121.3153"));
    notes->setTabChangesFocus(true);
    problem->setObjectName("label_incidentProblem");
    problem->setStyleSheet("color: #b00020");
    problem->setWordWrap(true);
    problem->hide();

    auto* form = new QFormLayout;
    form->addRow(tr("Incident or fire name"), name);
    form->addRow(tr("Date and time of the drop"), datetime);
    form->addRow(tr("Stream name"), stream);
    form->addRow(tr("Latitude (decimal degrees)"), latitude);
    form->addRow(tr("Longitude (decimal degrees)"), longitude);
    form->addRow(tr("Reported by"), reporter);
    form->addRow(tr("Notes"), notes);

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

QString IncidentDialog::coordinateProblems() {
    QStringList problems;
    for (const bool is_latitude : {true, false}) {
        QLineEdit* field = is_latitude ? latitude : longitude;
        const auto why =
            solmet::casefile::coordinate_problem(field->text().toStdString(), is_latitude);
        field->setStyleSheet(why ? "QLineEdit { border: 2px solid #d32f2f; }" : QString());
        field->setToolTip(why ? QString::fromStdString(*why) : QString());
        if (why) problems << QString::fromStdString(*why);
    }
    return problems.join('\n');
}

QString IncidentDialog::lengthProblems() {
    const QString marked = QStringLiteral("border: 2px solid #d32f2f;");
    QStringList problems;
    const auto check = [&](QWidget* field, const char* key, const QString& label,
                           const QString& text) {
        const auto why = solmet::casefile::incident_text_problem(key, text.toStdString());
        if (!why) return false;
        field->setStyleSheet(
            QStringLiteral("%1 { %2 }").arg(field->metaObject()->className(), marked));
        field->setToolTip(QString::fromStdString(*why));
        problems << label + QStringLiteral(": ") + QString::fromStdString(*why) + '.';
        return true;
    };
    for (const auto& [field, key, label] :
         {std::tuple{name, "name", tr("Incident or fire name")},
          std::tuple{datetime, "datetime", tr("Date and time of the drop")},
          std::tuple{stream, "stream", tr("Stream name")},
          std::tuple{reporter, "reporter", tr("Reported by")}}) {
        if (!check(field, key, label, field->text())) {
            field->setStyleSheet(QString());
            field->setToolTip(QString());
        }
    }
    // Coordinates too long are also no numbers: coordinateProblems marks them.
    for (const auto& [field, key, label] :
         {std::tuple{latitude, "latitude", tr("Latitude (decimal degrees)")},
          std::tuple{longitude, "longitude", tr("Longitude (decimal degrees)")}})
        check(field, key, label, field->text());
    if (!check(notes, "notes", tr("Notes"), notes->toPlainText())) {
        notes->setStyleSheet(QString());
        notes->setToolTip(QString());
    }
    return problems.join('\n');
}

void IncidentDialog::accept() {
    QStringList all;
    for (const QString& p : {coordinateProblems(), lengthProblems()})
        if (!p.isEmpty()) all << p;
    const QString why = all.join('\n');
    problem->setText(why);
    problem->setVisible(!why.isEmpty());
    if (why.isEmpty()) QDialog::accept();
}
