#pragma once
// The rule practice window: the practice window over the questions linked to one law
// article. The law browser writes the article title into the banner.

#include "practice_window.h"

namespace qiming {

class TFrmRuleLxxt : public TFrmLxxt {
    Q_OBJECT
public:
    explicit TFrmRuleLxxt(QWidget* parent = nullptr);
};

} // namespace qiming
