#pragma once
// The "Ranges…" dialog: a low and a high beside each input the user estimates
// by eye (the drop's dimensions of the chosen shape, the application rate, the
// stream's width, depth, velocity and slope), the number of samples and the
// seed. Both ends blank keep the form's value. Product and toxicity value are
// shown and stay fixed. The dialog computes nothing: it reads the typed values
// by the field text rules and gives the model's range inputs.

#include "case_file.hpp"
#include "range_settings.hpp"

#include <QDialog>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class QLineEdit;

namespace solmet::app {

class RangesDialog : public QDialog {
    Q_OBJECT
  public:
    explicit RangesDialog(const RangeForm& form, QWidget* parent = nullptr);

    // Why the typed values cannot make a range, naming the input with its
    // unit and the end (low or high); nullopt when they can.
    std::optional<QString> refusal() const;
    // The range of the typed values; meaningful only without a refusal.
    RangeRequest request() const;

    // The fields of one input (null for an input the form's shape lacks).
    QLineEdit* lowField(RangedInput id) const;
    QLineEdit* highField(RangedInput id) const;
    QLineEdit* samplesField() const { return samples; }
    QLineEdit* seedField() const { return seed; }
    // The texts in the dialog now, for the rows it shows.
    casefile::RangeSettings settings() const;

  public slots:
    // Run: refuses in an "Error" box and stays open; says so and stays open
    // when every input is fixed (the range would be the single result); or
    // closes accepted.
    void accept() override;

  private:
    struct Row {
        RangeForm::Input input;
        QLineEdit* low;
        QLineEdit* high;
    };
    const Row* row(RangedInput id) const;

    RangeForm form;
    std::vector<Row> rows;
    QLineEdit* samples;
    QLineEdit* seed;
};

} // namespace solmet::app
