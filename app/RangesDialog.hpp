#pragma once
// The "Ranges…" dialog: a low and a high beside each input the user estimates
// by eye (the drop's dimensions of the chosen shape, the application rate, the
// stream's width, depth, velocity and slope), the number of samples and the
// seed. Both ends blank keep the form's value. Product and toxicity value are
// shown and stay fixed. The dialog computes nothing: it reads the typed values
// by the field text rules and gives the model's range inputs.

#include "uncertainty_range.hpp"

#include <QDialog>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class QLineEdit;

namespace solmet::app {

// The inputs that may be given as a range.
enum class RangedInput {
    drop_length,
    drop_width,
    r1,
    r2,
    radius,
    rate,
    width,
    depth,
    velocity,
    slope
};

// What the form shows when the dialog opens.
struct RangeForm {
    Shape shape = Shape::rectangle;
    std::size_t product = 0; // catalogue index, 1 and up
    QString product_name;
    QString toxicity; // mg/L, as the form shows it
    // One input of the form: its label with its unit ("Stream Width (feet)")
    // and its text. The drop's dimensions are those of `shape` only.
    struct Input {
        RangedInput id;
        QString label;
        QString text;
    };
    std::vector<Input> inputs;
};

// What a run of the range needs.
struct RangeRequest {
    RunRanges ranges;
    std::size_t samples = default_range_samples;
    std::uint64_t seed = default_range_seed;
};

inline constexpr std::size_t max_range_samples = 20000;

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

  public slots:
    // Run: refuses in an "Error" box and stays open, or closes accepted.
    void accept() override;

  private:
    struct Row {
        RangeForm::Input input;
        QLineEdit* low;
        QLineEdit* high;
    };
    const Row* row(RangedInput id) const;
    // The range of one row into `out`, or the refusal of its texts. `out`
    // stays empty when the row and the form leave the slope unknown.
    std::optional<QString> readRow(const Row& r, std::optional<Range>& out) const;

    RangeForm form;
    std::vector<Row> rows;
    QLineEdit* samples;
    QLineEdit* seed;
};

} // namespace solmet::app
