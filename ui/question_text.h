#pragma once
// The setting "题目字号": the size of question text (stem and options, explanation, notes) in
// the practice, exam and review windows. It is kept in the settings and applied at once to
// every viewer that follows it.

#include <QObject>
#include <QStringList>

namespace qiming {

class QuestionTextSize : public QObject {
    Q_OBJECT
public:
    // 小, 中 (the designed size, default), 大, 特大.
    static QStringList captions();
    static constexpr int kDefaultLevel = 1;

    static QuestionTextSize& instance();

    int level() const { return level_; }
    // How much larger than designed question text is drawn.
    double factor() const { return factorOf(level_); }
    static double factorOf(int level);

    // Keeps the level in the settings and tells every follower.
    void setLevel(int level);

signals:
    void changed(double factor);

private:
    QuestionTextSize();
    int level_ = kDefaultLevel;
};

} // namespace qiming
