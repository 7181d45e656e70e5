#include "live_tv_section.h"

#include "home_shell_model.h"

LiveTvShellHooks shellHooksFor(HomeShellModel &shell)
{
    QPointer<HomeShellModel> guard(&shell);
    LiveTvShellHooks hooks;
    hooks.onFullscreen = [guard](bool on) {
        if (guard)
            guard->setLiveFullscreen(on);
    };
    hooks.onPictureInPicture = [guard](bool on) {
        if (guard)
            guard->setLivePip(on);
    };
    hooks.publish = [guard](std::function<void()> exitFullscreen, std::function<bool()> back) {
        if (guard)
            guard->setLiveHooks(std::move(exitFullscreen), std::move(back));
    };
    return hooks;
}

void registerLiveTvSection(HomeShellModel &shell, LiveTvServices services, LiveTvTimings timings)
{
    HomeShellModel *target = &shell;
    shell.setSectionFactory(HomeShellModel::LiveTv, [target, services, timings]() -> std::unique_ptr<ScreenModel> {
        return std::make_unique<LiveTvScreenModel>(services, shellHooksFor(*target), timings);
    });
}
