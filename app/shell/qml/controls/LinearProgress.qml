import QtQuick
import QtQuick.Templates as T
import Corvanel

// Material 3 linear progress: determinate when `indeterminate` is false.
T.ProgressBar {
    id: control
    implicitWidth: 200
    implicitHeight: 4
    // Assistive technology reads the per cent as the bar's value (progress_accessible.cpp); the name
    // carries it too, after the phase in `label`, for readers that announce only names.
    property string label: ""
    Accessible.name: indeterminate ? label : (label !== "" ? label + ": " : "") + Math.round(position * 100) + "%"
    background: Rectangle {
        radius: 2
        color: Theme.secondaryContainer
    }
    contentItem: Item {
        clip: true
        Rectangle {
            visible: !control.indeterminate
            width: parent.width * control.position
            height: parent.height
            radius: 2
            color: Theme.primary
        }
        Rectangle {
            id: bar
            visible: control.indeterminate
            width: parent.width * 0.35
            height: parent.height
            radius: 2
            color: Theme.primary
            XAnimator on x {
                running: control.indeterminate && control.visible
                from: -bar.width
                to: control.width
                duration: 1300
                loops: Animation.Infinite
            }
        }
    }
}
