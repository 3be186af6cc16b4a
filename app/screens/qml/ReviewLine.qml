import QtQuick
import QtQuick.Templates as T
import Corvanel
import Corvanel.Screens

// Under the metrics: how many issues are reviewed, the switch that hides those marked Not an issue,
// and the way into the Review page; or why reviews are off in this session.
Column {
    id: line
    objectName: "reviewLine"
    signal openReview()
    spacing: 8

    ErrorBanner {
        objectName: "reviewStoreMessage"
        visible: Reviews.storeMessage !== ""
        width: parent.width
        text: Reviews.storeMessage + (Reviews.storeDetail !== "" ? "\n" + Reviews.storeDetail : "")
    }

    Flow {
        width: parent.width
        spacing: 16
        visible: Reviews.reviewAllText !== ""

        FilledButton {
            objectName: "reviewAllButton"
            iconName: "rate_review"
            text: Reviews.reviewAllText
            onClicked: line.openReview()
        }

        Typo {
            objectName: "reviewCounts"
            visible: text !== ""
            height: 48
            verticalAlignment: Text.AlignVCenter
            role: "bodyMedium"
            color: Theme.onSurfaceVariant
            text: Reviews.countsLine
        }

        T.Switch {
            id: hide
            objectName: "hideDismissedSwitch"
            visible: Reviews.available
            height: 48
            text: qsTr("Hide issues marked Not an issue")
            checked: Reviews.hideDismissed
            focusPolicy: Qt.StrongFocus
            hoverEnabled: true
            onToggled: Reviews.hideDismissed = checked
            Accessible.role: Accessible.CheckBox
            Accessible.name: text
            Accessible.checkable: true
            Accessible.checked: checked
            Accessible.onPressAction: hide.toggle(), hide.toggled()
            Accessible.onToggleAction: hide.toggle(), hide.toggled()
            Keys.onReturnPressed: function(event) { event.accepted = true; if (!event.isAutoRepeat) { hide.toggle(); hide.toggled() } }
            Keys.onEnterPressed: function(event) { event.accepted = true; if (!event.isAutoRepeat) { hide.toggle(); hide.toggled() } }
            implicitWidth: indicatorBox.width + 12 + label.implicitWidth
            indicator: Rectangle {
                id: indicatorBox
                x: hide.mirrored ? hide.width - width : 0
                anchors.verticalCenter: parent.verticalCenter
                width: 52
                height: 32
                radius: 16
                color: hide.checked ? Theme.primary : Theme.surfaceContainerHighest
                border.width: hide.checked ? 0 : 2
                border.color: Theme.outline
                Rectangle {
                    readonly property real size: hide.checked ? 24 : 16
                    width: size
                    height: size
                    radius: size / 2
                    anchors.verticalCenter: parent.verticalCenter
                    x: (hide.checked !== hide.mirrored) ? parent.width - width - (32 - size) / 2 : (32 - size) / 2
                    color: hide.checked ? Theme.onPrimary : Theme.outline
                }
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: -3
                    radius: parent.radius + 3
                    color: "transparent"
                    border.width: 2
                    border.color: Theme.primary
                    visible: hide.visualFocus
                }
            }
            contentItem: Text {
                id: label
                leftPadding: hide.mirrored ? 0 : indicatorBox.width + 12
                rightPadding: hide.mirrored ? indicatorBox.width + 12 : 0
                verticalAlignment: Text.AlignVCenter
                text: hide.text
                font.family: Theme.fontFamily
                font.pixelSize: 14
                color: Theme.onSurface
            }
        }
    }
}
