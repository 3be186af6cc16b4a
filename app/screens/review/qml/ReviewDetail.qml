import QtQuick
import QtQuick.Templates as T
import Corvanel
import Corvanel.Screens

// The current vendor: its look-alike group, the decision buttons with the note, then every issue in
// full with why it was raised, who decided it, and links to the vendors it relates to.
Flickable {
    id: detail
    objectName: "reviewDetail"
    property alias note: noteBox.text
    signal decide(string status)
    clip: true
    contentWidth: width
    contentHeight: content.height + 32
    boundsBehavior: Flickable.StopAtBounds
    T.ScrollBar.vertical: ScrollBarThin {}
    FocusScroller { flickable: detail }

    Column {
        id: content
        x: 16
        y: 16
        width: detail.width - 32
        spacing: 12

        Typo {
            objectName: "noCurrentVendor"
            visible: !Review.hasCurrent
            width: parent.width
            color: Theme.onSurfaceVariant
            text: qsTr("Select a vendor to see its issues.")
        }

        Typo {
            objectName: "detailVendor"
            visible: Review.hasCurrent
            width: parent.width
            role: "titleLarge"
            text: Review.currentVendor
        }
        Typo {
            objectName: "detailStatus"
            visible: Review.hasCurrent
            width: parent.width
            role: "bodyMedium"
            color: Theme.onSurfaceVariant
            text: Review.currentStatusText
        }

        Rectangle {
            objectName: "clusterCard"
            visible: Review.clusterText !== ""
            width: parent.width
            height: clusterFlow.height + 24
            radius: 14
            color: Theme.surfaceContainerLow
            border.width: 1
            border.color: Theme.alpha(Theme.outlineVariant, 0.6)
            Flow {
                id: clusterFlow
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 8
                Typo {
                    height: 48
                    verticalAlignment: Text.AlignVCenter
                    text: Review.clusterText
                }
                OutlinedButton {
                    objectName: "selectClusterButton"
                    text: qsTr("Select the whole group")
                    onClicked: Review.selectCluster()
                }
            }
        }

        Typo {
            visible: Review.selectionText !== ""
            objectName: "selectionText"
            width: parent.width
            role: "labelLarge"
            text: Review.selectionText
        }
        Flow {
            objectName: "decisionButtons"
            visible: Review.hasCurrent || Review.selectedCount > 0
            width: parent.width
            spacing: 8
            FilledButton {
                objectName: "decideConfirmed"
                enabled: Reviews.available
                text: qsTr("Confirmed")
                onClicked: detail.decide("confirmed")
            }
            OutlinedButton {
                objectName: "decideNotAnIssue"
                enabled: Reviews.available
                text: qsTr("Not an issue")
                onClicked: detail.decide("not-an-issue")
            }
            OutlinedButton {
                objectName: "decideOpen"
                enabled: Reviews.available
                text: qsTr("Open")
                onClicked: detail.decide("open")
            }
        }
        Typo {
            objectName: "decisionRule"
            visible: Review.hasCurrent || Review.selectedCount > 0
            width: parent.width
            role: "bodySmall"
            color: Theme.onSurfaceVariant
            text: qsTr("A decision applies to the selected vendors only. Vendors they share a value or a look-alike name with keep their own decisions.")
        }
        TextBox {
            id: noteBox
            objectName: "noteField"
            visible: Review.hasCurrent || Review.selectedCount > 0
            enabled: Reviews.available
            width: parent.width
            label: qsTr("Note")
            // The note of the decision being made: the vendor's draft, else its decision's own note.
            text: Review.noteText
            onTextEdited: Review.setDraft(text)
            // Return in the note takes the decision "Confirmed" would not guess: leave the field instead.
            Keys.onEscapePressed: function(event) { event.accepted = true; detail.parent.forceActiveFocus() }
        }
        Flow {
            objectName: "draftBar"
            visible: Review.hasDraft
            width: parent.width
            spacing: 8
            Typo {
                height: 40
                verticalAlignment: Text.AlignVCenter
                role: "bodySmall"
                color: Theme.onSurfaceVariant
                text: qsTr("Unsaved note: it is kept for this vendor until a decision saves it.")
            }
            TextButton {
                objectName: "discardDraftButton"
                text: qsTr("Discard note")
                onClicked: Review.discardDraft()
            }
        }
        Typo {
            visible: Review.hasCurrent || Review.selectedCount > 0
            width: parent.width
            role: "bodySmall"
            color: Theme.onSurfaceVariant
            text: qsTr("Keys: C Confirmed, N Not an issue, O Open; Space selects, Shift+arrows extend, Ctrl+A selects all.")
        }

        Repeater {
            objectName: "detailIssues"
            model: Review.issues
            delegate: Rectangle {
                id: card
                required property int index
                required property string kind
                required property string text
                required property string status
                required property string statusText
                required property bool changed
                required property string why
                required property string decided
                required property string note
                required property var related
                // Every decision on the issue, read when asked for.
                property string history: ""
                objectName: "issueCard"
                width: content.width
                height: issueColumn.height + 28
                radius: 14
                color: Theme.surface
                border.width: 1
                border.color: Theme.alpha(Theme.outlineVariant, 0.6)
                Accessible.role: Accessible.Grouping
                Accessible.name: card.text

                Column {
                    id: issueColumn
                    x: 14
                    y: 14
                    width: parent.width - 28
                    spacing: 6
                    Flow {
                        width: parent.width
                        spacing: 8
                        Rectangle {
                            height: 24
                            radius: 6
                            width: kindText.implicitWidth + 12
                            color: "transparent"
                            border.width: 1
                            border.color: Theme.outlineVariant
                            Text {
                                id: kindText
                                anchors.centerIn: parent
                                text: card.kind
                                font.family: Theme.fontFamily
                                font.pixelSize: 12
                                color: Theme.onSurfaceVariant
                            }
                        }
                        Typo {
                            objectName: "issueStatus"
                            role: "labelLarge"
                            text: card.statusText
                        }
                        Typo {
                            objectName: "issueChanged"
                            visible: card.changed
                            role: "labelLarge"
                            color: Theme.warn
                            text: qsTr("Changed since review")
                        }
                    }
                    Typo {
                        objectName: "issueText"
                        width: parent.width
                        font.weight: Font.DemiBold
                        text: card.text
                    }
                    Typo {
                        objectName: "issueWhy"
                        visible: text !== ""
                        width: parent.width
                        role: "bodyMedium"
                        color: Theme.onSurfaceVariant
                        text: card.why
                    }
                    Flow {
                        visible: card.related.length > 0
                        width: parent.width
                        spacing: 4
                        Repeater {
                            model: card.related
                            // A link in the text's colour; Return, a click or the assistive press selects the vendor.
                            delegate: Text {
                                id: link
                                required property var modelData
                                objectName: "relatedLink"
                                height: 32
                                leftPadding: 6
                                rightPadding: 6
                                verticalAlignment: Text.AlignVCenter
                                text: modelData.label
                                font.family: Theme.fontFamily
                                font.pixelSize: 13
                                font.underline: true
                                color: Theme.primary
                                activeFocusOnTab: true
                                Accessible.role: Accessible.Link
                                Accessible.name: text
                                Accessible.focusable: true
                                Accessible.onPressAction: link.open()
                                Keys.onReturnPressed: function(event) { event.accepted = true; link.open() }
                                Keys.onEnterPressed: function(event) { event.accepted = true; link.open() }
                                function open() { Review.openRow(modelData.row) }
                                HoverHandler { id: linkHover; cursorShape: Qt.PointingHandCursor }
                                TapHandler { onTapped: link.open() }
                                Rectangle {
                                    anchors.fill: parent
                                    z: -1
                                    radius: 6
                                    color: linkHover.hovered ? Theme.alpha(Theme.primary, 0.08) : "transparent"
                                    border.width: link.activeFocus ? 2 : 0
                                    border.color: Theme.primary
                                }
                            }
                        }
                    }
                    Typo {
                        objectName: "issueDecided"
                        visible: text !== ""
                        width: parent.width
                        role: "bodySmall"
                        color: Theme.onSurfaceVariant
                        text: card.decided
                    }
                    TextButton {
                        objectName: "showHistoryButton"
                        visible: card.decided !== "" && card.history === ""
                        Accessible.description: card.text
                        text: qsTr("Show history")
                        onClicked: card.history = Review.historyText(card.index)
                    }
                    Typo {
                        objectName: "issueHistory"
                        visible: card.history !== ""
                        width: parent.width
                        role: "bodySmall"
                        color: Theme.onSurfaceVariant
                        text: card.history
                    }
                    Typo {
                        objectName: "issueNote"
                        visible: card.note !== ""
                        width: parent.width
                        role: "bodySmall"
                        text: qsTr("Note") + ": " + card.note
                    }
                    Flow {
                        width: parent.width
                        spacing: 4
                        TextButton {
                            objectName: "issueConfirmed"
                            Accessible.description: card.text
                            enabled: Reviews.available && card.status !== "confirmed"
                            text: qsTr("Confirmed")
                            onClicked: Review.decideIssue(card.index, "confirmed", noteBox.text)
                        }
                        TextButton {
                            objectName: "issueNotAnIssue"
                            Accessible.description: card.text
                            enabled: Reviews.available && card.status !== "not-an-issue"
                            text: qsTr("Not an issue")
                            onClicked: Review.decideIssue(card.index, "not-an-issue", noteBox.text)
                        }
                        TextButton {
                            objectName: "issueOpen"
                            Accessible.description: card.text
                            enabled: Reviews.available && card.status !== "open"
                            text: qsTr("Open")
                            onClicked: Review.decideIssue(card.index, "open", noteBox.text)
                        }
                    }
                }
            }
        }
    }
}
