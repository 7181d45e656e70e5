import QtQuick
import Velkaran.Ui
import Velkaran.Features.LiveTv

FocusScope {
    required property LiveTvScreenModel model
}
