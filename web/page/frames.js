// The page's frame timing, its one home: work put off to just before the
// next paint, and the wait of two frames that lets a browser tell
// assistive technology of a change (a focus moved, a text changed)
// before the page changes something else.  A browser tells of a change
// in the frame after it; a second frame makes sure that has happened.

// then(), just before the next paint, when the page has its final shape.
/** @param {() => void} then */
export function beforePaint(then) {
  requestAnimationFrame(() => then());
}

// then(), once a change made now has been told to a screen reader.
/** @param {() => void} then */
export function onceTold(then) {
  requestAnimationFrame(() => requestAnimationFrame(() => then()));
}
