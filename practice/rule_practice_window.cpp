#include "rule_practice_window.h"

namespace qiming {

PracticeVariant PracticeVariant::rulePractice()
{
    PracticeVariant v;
    v.bannerFromChapter = false;
    v.sideLabelFollowsType = false;
    v.discardCaption = QStringLiteral("本题作废");
    v.noAnswerPrompt = QStringLiteral("题还没做呢！");
    v.hasEditor = false;
    v.explanationVisible = false;
    v.explanationOffOnShow = true;
    v.clockCaption = QStringLiteral("时 钟");
    v.title = QStringLiteral("考点练习");
    v.groupCountName = QStringLiteral("Label3");
    v.questionCountName = QStringLiteral("Label5");
    v.groupShownName = QStringLiteral("Label8");
    v.closeName = QStringLiteral("epEfTrBtn7");
    v.desktopName = QStringLiteral("epEfTrBtnwin");

    v.design.client = {905, 585};
    v.design.stem = {21, 42, 684, 455};
    v.design.gauge = {8, 42, 15, 449};
    v.design.typeButtons = {745, 135, 140, 103};
    v.design.questionButtons = {745, 260, 140, 141};
    v.design.answerArea = {107, 520, 265, 46};
    v.design.previousQuestion = {21, 519};
    v.design.nextQuestion = {391, 520};
    v.design.firstRowTop = 519;
    v.design.secondRowTop = 544;
    v.design.rowLefts = {600, 700, 800};
    v.design.rowButtonWidth = 100;
    v.design.settings = {743, 13};
    v.design.desktop = {818, 13};

    v.small.client = {774, 489};
    v.small.stem = {21, 42, 590, 384};
    v.small.gauge = {8, 16, 15, 409};
    v.small.typeButtons = {625, 127, 140, 103};
    v.small.questionButtons = {625, 252, 140, 112};
    v.small.answerArea = {96, 437, 265, 46};
    v.small.previousQuestion = {8, 436};
    v.small.nextQuestion = {368, 436};
    v.small.firstRowTop = 435;
    v.small.secondRowTop = 461;
    v.small.rowLefts = {463, 563, 663};
    v.small.rowButtonWidth = 100;
    v.small.settings = {623, 5};
    v.small.desktop = {698, 5};
    return v;
}

TFrmRuleLxxt::TFrmRuleLxxt(QWidget* parent) : TFrmLxxt(parent, PracticeVariant::rulePractice())
{
    setObjectName(QStringLiteral("FrmRuleLxxt"));
}

} // namespace qiming
