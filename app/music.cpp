#include "music.h"

#include "prompt_dialog.h"

namespace qiming {

namespace {
MusicOutput* currentOutput = nullptr;
}

void setMusicOutput(MusicOutput* output)
{
    currentOutput = output;
}

void PlayMusic(const QString& file, bool on)
{
    if (!currentOutput || !currentOutput->hasAudioOutput()) {
        ShowPromptDialog(QStringLiteral("提示"), QStringLiteral("没发现声卡！"), 1, QStringLiteral("NO"), 1);
        return;
    }
    currentOutput->stop();
    if (on && !currentOutput->play(file)) {
        currentOutput->stop();
        ShowPromptDialog(QStringLiteral("提示"), QStringLiteral("无法播放背景音乐！"), 1, QStringLiteral("NO"), 1);
    }
}

} // namespace qiming
