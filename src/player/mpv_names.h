#pragma once

#include <QList>
#include <QPair>

// Every libmpv name the player uses: the properties it observes and writes, the commands it sends,
// and the options it is created with.
namespace MpvName {

// Observed.
inline constexpr char kPause[] = "pause";
inline constexpr char kIdleActive[] = "idle-active";
inline constexpr char kPausedForCache[] = "paused-for-cache";
inline constexpr char kWidth[] = "width";
inline constexpr char kEofReached[] = "eof-reached";
inline constexpr char kSubText[] = "sub-text";
inline constexpr char kTimePos[] = "time-pos";
inline constexpr char kDuration[] = "duration";
inline constexpr char kAudioTrackId[] = "current-tracks/audio/id";
inline constexpr char kTrackList[] = "track-list";

// Written.
inline constexpr char kUserAgent[] = "user-agent";
inline constexpr char kVideoTrack[] = "vid";
inline constexpr char kVolume[] = "volume";
inline constexpr char kSpeed[] = "speed";
inline constexpr char kDemuxerLavfOptions[] = "demuxer-lavf-o";
inline constexpr char kAudioId[] = "aid";
inline constexpr char kSubtitleId[] = "sid";
inline constexpr char kAudioLanguages[] = "alang";
inline constexpr char kSubtitleLanguages[] = "slang";
inline constexpr char kAspectOverride[] = "video-aspect-override";
inline constexpr char kPanscan[] = "panscan";
inline constexpr char kKeepAspect[] = "keepaspect";

// Options.
inline constexpr char kVideoOutput[] = "vo";
inline constexpr char kAudioOutput[] = "ao";
inline constexpr char kConfig[] = "config";

// Commands.
inline constexpr char kLoadFile[] = "loadfile";
inline constexpr char kStop[] = "stop";
inline constexpr char kSeek[] = "seek";

} // namespace MpvName

namespace MpvConfig {

// Given before the core starts. Options not named by the player's design are chosen for start-up
// speed: the demuxer reads far less of a live transport stream before it starts (see bench/zap).
inline const QList<QPair<const char *, const char *>> kCreationOptions = {
    {"title", "Velkaran Player"},
    {"demuxer-max-bytes", "67108864"},
    {"demuxer-max-back-bytes", "67108864"},
    // One value: writing this list again later would replace it whole and drop the whitelist.
    {MpvName::kDemuxerLavfOptions, "protocol_whitelist=[udp,rtp,tcp,tls,data,file,http,https,crypto],"
                                   "reconnect=1,reconnect_streamed=1,reconnect_delay_max=4"},
    {"idle", "yes"},
    {MpvName::kPause, "yes"},
    {"keep-open", "yes"},
    {"osd-level", "0"},
    {"osc", "no"},
    {"sub-visibility", "no"},
    {"scale", "bilinear"},
    {"dscale", "bilinear"},
    {"cscale", "bilinear"},
    {"dither", "no"},
    // libmpv would otherwise hold the window's render thread in its draw call until the frame's time
    // comes (up to 50 ms a frame), and every animation above the picture with it; the frame is drawn
    // when libmpv asks for it instead.
    {"video-timing-offset", "0"},
    {"cache", "yes"},
    {"hr-seek", "yes"},
    // A track or picture format chosen for one title must not carry over to the next one opened.
    {"reset-on-next-file", "aid,sid,video-aspect-override,panscan,keepaspect"},
    // The render interface; "null" takes over while no surface has made a render context yet (a title
    // opened before its surface), and the surface's arrival moves the video onto it.
    {MpvName::kVideoOutput, "libmpv,null"},
    {"hwdec", "auto"},
    {"gpu-hwdec-interop", "no"},
    {MpvName::kConfig, "no"},
    // No scripts: in particular no youtube-dl hook, which would fetch a failed address again.
    {"load-scripts", "no"},
    {"ytdl", "no"},
    {"terminal", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"audio-client-name", "Velkaran Player"},
    // Start-up speed on live transport streams.
    {"demuxer-lavf-analyzeduration", "0.4"},
    {"demuxer-lavf-probe-info", "nostreams"},
    // Small read buffers: a live stream arrives at its own pace, and a big buffer waits to fill.
    {"demuxer-lavf-buffersize", "4096"},
    {"stream-buffer-size", "4KiB"},
};

// Written once the core runs, in this order.
inline const QList<QPair<const char *, const char *>> kInitialProperties = {
    {"network-timeout", "15"},
    {"cache", "yes"},
    {"demuxer-readahead-secs", "20"},
    {"video-sync", "audio"},
};

} // namespace MpvConfig
