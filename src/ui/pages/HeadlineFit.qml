import Quillmoss.Foundation
import QtQuick

// The size a headline's text is set at, as `fittedFont`: the font's own size while the text fits
// in `maximumLineCount` lines of `availableWidth`, wrapping at spaces only; else the largest whole
// pixel size, down to `minimumScale` of it, at which it does; else that smallest size, at which
// the text is then cut short. The widths are measured once, at
// the font's own size: a glyph's advance grows with the size while the tracking stays as it is.
// It draws nothing and takes no room.
Item {
    id: fit

    property string text
    // A whole pixel size, with its tracking.
    property font font
    property real availableWidth: Infinity
    property int maximumLineCount: 2
    property real minimumScale: 0.85

    readonly property int baseSize: font.pixelSize > 0 ? font.pixelSize : Math.round(font.pointSize * 96 / 72)
    readonly property int pixelSize: {
        const smallest = Math.ceil(baseSize * minimumScale);
        for (let size = baseSize; size > smallest; --size) {
            if (linesAt(size) <= maximumLineCount)
                return size;
        }
        return smallest;
    }
    readonly property real scale: baseSize > 0 ? pixelSize / baseSize : 1
    readonly property font fittedFont: Typography.resized(font, pixelSize)

    // How many lines the text takes at `size` pixels.
    function linesAt(size) {
        if (!(availableWidth > 0) || availableWidth === Infinity || text === "")
            return 1;
        const factor = size / baseSize;
        const tracking = font.letterSpacing;
        const width = piece => (metrics.advanceWidth(piece) - piece.length * tracking) * factor
                               + piece.length * tracking;
        // Layout rounds to fractions of a pixel; a line that fits to a hundredth fits.
        const room = availableWidth + 0.01;
        const space = width(" ");
        let lines = 1;
        let used = 0;
        for (const word of text.split(" ")) {
            const wordWidth = width(word);
            // A word wider than a line would break inside itself: the text shrinks first.
            if (wordWidth > room)
                return maximumLineCount + 1;
            if (used > 0 && used + space + wordWidth <= room) {
                used += space + wordWidth;
                continue;
            }
            if (used > 0)
                ++lines;
            used = wordWidth;
        }
        return lines;
    }

    visible: false
    width: 0
    height: 0

    FontMetrics {
        id: metrics

        font: fit.font
    }
}
