import Quillmoss.Foundation
import Quillmoss.Pages
import QtQuick

// The progress sheet of the gallery: every progress view of the pages in its states, in the
// appearance and theme of the run. The inspector starts the data copies the views name by
// bundle id; an unknown share sweeps, so its segment stands wherever the picture caught it
// (the bars under Reduce Motion stand still).
Rectangle {
    id: sheet

    // Where those copies report (DataProgress).
    required property QtObject progress

    width: 820
    height: column.implicitHeight + 48
    color: AppPalette.canvas

    component Caption: Text {
        textFormat: Text.PlainText
        font: Typography.font(Typography.SystemMonospaced, Metrics.textMini, Font.Normal, 0.2)
        color: AppPalette.inkFaint
    }
    component Cell: Column {
        property string note
        default property alias content: holder.data

        width: 170
        spacing: Metrics.spacingSnug

        Item {
            id: holder

            width: parent.width
            height: childrenRect.height
        }
        Caption {
            width: parent.width
            wrapMode: Text.Wrap
            text: parent.note
        }
    }
    component Card: Rectangle {
        default property alias content: inner.data

        width: parent ? parent.width : 0
        height: inner.height + 40
        radius: Metrics.radiusCard
        color: AppPalette.surface
        border.width: 1
        border.color: AppPalette.border

        Item {
            id: inner

            x: 24
            y: 20
            width: parent.width - 48
            height: childrenRect.height
        }
    }

    Column {
        id: column

        x: 24
        y: 24
        width: sheet.width - 48
        spacing: 18

        SmallCapsLabel { caption: "Progress capsule" }
        Flow {
            width: column.width
            spacing: Metrics.spacingSection

            Cell { note: "0, height 3: a dot"; ProgressCapsule { width: 160; height: 3; fraction: 0 } }
            Cell { note: "0.25"; ProgressCapsule { width: 160; height: 3; fraction: 0.25 } }
            Cell { note: "1"; ProgressCapsule { width: 160; height: 3; fraction: 1 } }
            Cell { note: "1.4: clamped to full"; ProgressCapsule { width: 160; height: 3; fraction: 1.4 } }
            Cell { note: "-0.2: the dot"; ProgressCapsule { width: 160; height: 3; fraction: -0.2 } }
            Cell {
                note: "unknown, Reduce Motion: still, 28 % from 24 %"
                ProgressCapsule { width: 160; height: 3; reduceMotion: true }
            }
            Cell { note: "unknown: sweeping"; ProgressCapsule { width: 160; height: 3 } }
            Cell { note: "0.6, height 6"; ProgressCapsule { width: 160; height: 6; fraction: 0.6 } }
            Cell {
                note: "unknown, W 40, h 6, Reduce Motion"
                ProgressCapsule { width: 40; height: 6; reduceMotion: true }
            }
            Cell { note: "unknown, W 40, h 6: an 18-point segment"; ProgressCapsule { width: 40; height: 6 } }
        }

        SmallCapsLabel { caption: "Scan progress" }
        Flow {
            width: column.width
            spacing: Metrics.spacingSection

            Cell { note: "12 of 48, percentage"; ScanProgress { width: 160; done: 12; total: 48; showsPercent: true } }
            Cell { note: "12 of 48, no percentage"; ScanProgress { width: 160; done: 12; total: 48 } }
            Cell {
                note: "total 0: sweeping, no percentage"
                ScanProgress { width: 160; done: 0; total: 0; showsPercent: true }
            }
            Cell {
                note: "48 of 48, height 6"
                ScanProgress { width: 160; barHeight: 6; done: 48; total: 48; showsPercent: true }
            }
        }

        SmallCapsLabel { caption: "Row update status" }
        Flow {
            width: column.width
            spacing: Metrics.spacingSection

            Cell {
                note: "queued"
                RowUpdateStatus {
                    anchors.right: parent.right
                    progress: sheet.progress
                    job.id: "com.example.queued"
                    job.appName: "Notes"
                    job.state: "queued"
                }
            }
            Cell {
                note: "queued, its data backing up"
                RowUpdateStatus {
                    anchors.right: parent.right
                    progress: sheet.progress
                    job.id: "com.example.queued-backup"
                    job.appName: "Notes"
                    job.state: "queued"
                }
            }
            Cell {
                note: "downloading, size unknown"
                RowUpdateStatus {
                    anchors.right: parent.right
                    progress: sheet.progress
                    job.id: "com.example.sizeless"
                    job.appName: "Notes"
                    job.state: "downloading"
                }
            }
            Cell {
                note: "downloading 50 of 200 bytes"
                RowUpdateStatus {
                    anchors.right: parent.right
                    progress: sheet.progress
                    job.id: "com.example.download"
                    job.appName: "Notes"
                    job.state: "downloading"
                    job.receivedBytes: 50
                    job.totalBytes: 200
                }
            }
            Cell {
                note: "installing"
                RowUpdateStatus {
                    anchors.right: parent.right
                    progress: sheet.progress
                    job.id: "com.example.installing"
                    job.appName: "Notes"
                    job.state: "installing"
                }
            }
            Cell {
                note: "installed"
                RowUpdateStatus {
                    anchors.right: parent.right
                    progress: sheet.progress
                    job.id: "com.example.installed"
                    job.appName: "Notes"
                    job.state: "installed"
                }
            }
            Cell {
                note: "installed, restoring 1 of 4 bytes"
                RowUpdateStatus {
                    anchors.right: parent.right
                    progress: sheet.progress
                    job.id: "com.example.installed-restore"
                    job.appName: "Notes"
                    job.state: "installed"
                }
            }
        }

        SmallCapsLabel { caption: "Row data status" }
        Flow {
            width: column.width
            spacing: Metrics.spacingSection

            Cell {
                note: "backing up, size unknown"
                RowDataStatus {
                    anchors.right: parent.right
                    progress: sheet.progress
                    appName: "Notes"
                    entry.kind: "backingUp"
                    entry.done: 0
                    entry.total: 0
                }
            }
            Cell {
                note: "restoring 3 of 4 MB"
                RowDataStatus {
                    anchors.right: parent.right
                    progress: sheet.progress
                    appName: "Notes"
                    entry.kind: "restoring"
                    entry.done: 3000000
                    entry.total: 4000000
                }
            }
            Cell {
                note: "the running backup of a bundle id"
                RowDataStatus {
                    anchors.right: parent.right
                    progress: sheet.progress
                    appName: "Notes"
                    bundleID: "com.example.data-backup"
                }
            }
        }

        SmallCapsLabel { caption: "Rollback progress" }
        Card {
            RollbackProgressView {
                width: parent.width
                progress: sheet.progress
                appName: "Notes"
                bundleID: "com.example.no-data"
            }
        }
        Card {
            RollbackProgressView {
                width: parent.width
                progress: sheet.progress
                appName: "Notes"
                bundleID: "com.example.rollback-unsized"
            }
        }
        Card {
            RollbackProgressView {
                width: parent.width
                progress: sheet.progress
                appName: "Notes"
                bundleID: "com.example.rollback-quarter"
            }
        }
        Card {
            RollbackProgressView {
                width: parent.width
                progress: sheet.progress
                appName: "An app without a bundle id"
            }
        }
    }
}
