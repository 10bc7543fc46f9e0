#include "dialogs/music.h"

#include "dialogs/prompt_dialog.h"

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
        showNotice(QStringLiteral("没发现声卡！"));
        return;
    }
    currentOutput->stop();
    if (on && !currentOutput->play(file)) {
        currentOutput->stop();
        showNotice(QStringLiteral("无法播放背景音乐！"));
    }
}

} // namespace qiming
