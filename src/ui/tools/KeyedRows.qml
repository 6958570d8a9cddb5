import QtQuick

// A list of keys for views to repeat over, following a list the presenters hand over whole by
// moving, inserting and removing single entries: views over it keep the items of the keys that
// stay (their presenters, hover and focus) and animate only what changed. It draws nothing.
//   model        the keys, each entry's `key`
//   sync(keys)   makes the model hold `keys`, in that order
Item {
    id: keyed

    readonly property alias model: rows

    function indexOf(key, from) {
        for (let i = from; i < rows.count; ++i) {
            if (rows.get(i).key === key)
                return i;
        }
        return -1;
    }

    function sync(keys) {
        const wanted = keys || [];
        for (let i = rows.count - 1; i >= 0; --i) {
            if (wanted.indexOf(rows.get(i).key) < 0)
                rows.remove(i);
        }
        for (let i = 0; i < wanted.length; ++i) {
            const at = indexOf(wanted[i], i);
            if (at < 0)
                rows.insert(i, {"key": wanted[i]});
            else if (at !== i)
                rows.move(at, i, 1);
        }
    }

    ListModel {
        id: rows
    }
}
