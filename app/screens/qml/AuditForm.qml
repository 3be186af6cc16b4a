import QtQuick
import QtQuick.Templates as T
import Corvanel
import Corvanel.Screens

// The form column: intro, one card per input, the column choices, errors, progress, run button.
Flickable {
    id: form
    property bool narrow: false
    property Item page
    clip: true
    contentWidth: width
    contentHeight: column.height + 48
    boundsBehavior: Flickable.StopAtBounds
    T.ScrollBar.vertical: ScrollBarThin {}
    FocusScroller { flickable: form }

    Column {
        id: column
        anchors.left: parent.left
        anchors.leftMargin: 24
        y: 24
        width: form.width - 48
        spacing: 16

        Typo {
            objectName: "tagline"
            width: parent.width
            text: Home.tagline
            font.pixelSize: 26
            font.weight: Font.ExtraBold
            lineHeight: 32
        }
        Typo {
            width: parent.width
            text: Home.description
            color: Theme.onSurfaceVariant
        }

        Repeater {
            model: Home.inputs
            delegate: InputCard {
                width: column.width
                page: form.page
            }
        }

        Card {
            id: columnCard
            objectName: "columnCard"
            visible: Home.columnCardVisible
            width: parent.width
            Column {
                width: parent.width
                spacing: 10
                Repeater {
                    model: Home.fields
                    delegate: FieldControl { width: columnCard.width - 2 * columnCard.padding }
                }
            }
        }

        ErrorBanner {
            objectName: "errorBanner"
            visible: Home.error !== ""
            width: parent.width
            text: Home.error
        }

        Column {
            visible: Home.busy
            width: parent.width
            spacing: 6
            LinearProgress {
                objectName: "progressBar"
                width: parent.width
                indeterminate: !Home.progressKnown
                value: Home.progressValue
                label: Home.progressPhase
            }
            Typo {
                visible: Home.progressKnown && text !== ""
                role: "bodySmall"
                color: Theme.onSurfaceVariant
                text: Home.progressPhase
            }
        }

        FilledButton {
            objectName: "runButton"
            width: parent.width
            iconName: "play_arrow"
            text: Home.runLabel
            enabled: Home.canRun
            onClicked: Home.run(form.narrow, form.page)
        }

        Typo {
            objectName: "privacyLine"
            width: parent.width
            role: "bodySmall"
            horizontalAlignment: Text.AlignHCenter
            color: Theme.onSurfaceVariant
            text: qsTr("Your files are read on this device and never uploaded.")
        }
    }
}
