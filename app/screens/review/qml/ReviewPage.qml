import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Corvanel
import Corvanel.Screens

// The Review page: filters over every flagged vendor, the list and the current vendor's detail
// side by side on wide windows; on narrow ones the detail is a page of its own (Return opens it,
// Back or Escape returns to the list).
Item {
    id: page
    objectName: "reviewPage"
    property bool wide: true
    property bool detailShown: false  // narrow windows: the detail in place of the list
    signal back()

    function decide(status) {
        Review.decide(status, detail.note)
    }
    function goBack() {
        if (!page.wide && page.detailShown) {
            page.detailShown = false
            list.view.forceActiveFocus()
        } else {
            page.back()
        }
    }
    Component.onCompleted: if (Review.currentIndex < 0) Review.move(0)
    // Another window may have decided while this one was in the background.
    readonly property bool windowActive: Window.active
    onWindowActiveChanged: if (windowActive) Reviews.reread()
    // The list takes the keyboard once the page is in place.
    StackView.onActivated: list.view.forceActiveFocus()

    Rectangle {
        id: bar
        width: parent.width
        height: 64
        color: Theme.background
        IconButton {
            id: backButton
            objectName: "reviewBackButton"
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            iconName: "arrow_back"
            tip: qsTr("Back")
            onClicked: page.goBack()
            mirrorIcon: page.LayoutMirroring.enabled
        }
        Text {
            id: title
            anchors.left: backButton.right
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Review")
            Accessible.role: Accessible.Heading
            Accessible.name: text
            font.family: Theme.fontFamily
            font.pixelSize: 22
            color: Theme.onSurface
        }
        Typo {
            objectName: "reviewShown"
            anchors.left: title.right
            anchors.leftMargin: 16
            anchors.right: exportButton.left
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            color: Theme.onSurfaceVariant
            text: Review.shownText + (Reviews.countsLine !== "" ? " \u00B7 " + Reviews.countsLine : "")
        }
        TextButton {
            id: exportButton
            objectName: "exportReviewButton"
            anchors.right: historyButton.left
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            enabled: Reviews.available
            text: qsTr("Export review CSV")
            onClicked: SaveFlow.saveReviewCsv(page)
        }
        TextButton {
            id: historyButton
            objectName: "exportHistoryButton"
            anchors.right: reviewerBox.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            enabled: Reviews.available
            text: qsTr("Export review history")
            onClicked: SaveFlow.saveReviewHistory(page)
        }
        // The name kept with each decision; empty gives the operating-system login again.
        TextBox {
            id: reviewerBox
            objectName: "reviewerField"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            width: page.wide ? 220 : 160
            label: qsTr("Reviewer")
            text: Reviews.reviewer
            onEditingFinished: Reviews.reviewer = text
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.alpha(Theme.outlineVariant, 0.6)
        }
    }

    ErrorBanner {
        id: storeMessage
        objectName: "reviewPageStoreMessage"
        visible: Reviews.storeMessage !== ""
        anchors.top: bar.bottom
        anchors.topMargin: visible ? 12 : 0
        x: 16
        width: parent.width - 32
        height: visible ? implicitHeight : 0
        text: Reviews.storeMessage
    }

    ReviewFilters {
        id: filters
        visible: page.wide || !page.detailShown
        anchors.top: storeMessage.bottom
        anchors.topMargin: 8
        anchors.left: parent.left  // the start edge, mirrored in RTL
        anchors.leftMargin: 16
        width: page.wide ? list.width : parent.width - 32
    }

    ReviewList {
        id: list
        visible: page.wide || !page.detailShown
        anchors.top: filters.bottom
        anchors.topMargin: 8
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        anchors.left: parent.left
        anchors.leftMargin: 16
        width: page.wide ? Math.max(560, (parent.width - 48) * 0.6) : parent.width - 32
        onDecide: function(status) { page.decide(status) }
        onActivated: if (!page.wide && Review.hasCurrent) page.detailShown = true
    }

    ReviewDetail {
        id: detail
        visible: page.wide || page.detailShown
        anchors.top: storeMessage.bottom
        anchors.topMargin: 4
        anchors.bottom: parent.bottom
        anchors.left: page.wide ? list.right : parent.left
        anchors.leftMargin: page.wide ? 8 : 0
        anchors.right: parent.right
        onDecide: function(status) { page.decide(status) }
    }

    Keys.onEscapePressed: page.goBack()

    // Ctrl+Z takes the last decision back (the note field keeps its own text undo).
    Shortcut {
        sequences: [StandardKey.Undo]
        onActivated: Review.undo()
    }

    SnackBar {
        id: undoBar
        objectName: "undoBar"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        z: 10
        actionText: qsTr("Undo")
        onAction: Review.undo()
    }
    Connections {
        target: Reviews
        function onDecided(message) { undoBar.show(message) }
    }
    Connections {
        target: Review
        function onQuestionChanged() {
            if (Review.question !== "") question.open()
            else question.close()
        }
    }

    // A decision over many vendors, or one that would dismiss confirmed issues, waits for a yes.
    T.Dialog {
        id: question
        objectName: "decisionQuestion"
        parent: T.Overlay.overlay
        modal: true
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 400, 460)
        implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
        padding: 24
        closePolicy: T.Popup.CloseOnEscape
        onClosed: { Review.cancelQuestion(); list.view.forceActiveFocus() }
        T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.32) }
        background: Rectangle {
            radius: 28
            color: Theme.surfaceContainerHigh
        }
        contentItem: Column {
            LayoutMirroring.enabled: Lang.rightToLeft
            LayoutMirroring.childrenInherit: true
            width: question.availableWidth
            spacing: 16
            Typo {
                width: parent.width
                role: "headlineSmall"
                text: qsTr("Apply this decision?")
            }
            Typo {
                objectName: "decisionQuestionText"
                width: parent.width
                role: "bodyMedium"
                color: Theme.onSurfaceVariant
                text: Review.question
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                TextButton {
                    objectName: "decisionCancel"
                    text: qsTr("Cancel")
                    onClicked: question.close()
                }
                FilledButton {
                    objectName: "decisionApply"
                    text: qsTr("Apply")
                    focus: true
                    onClicked: Review.confirm()
                }
            }
        }
    }
}
