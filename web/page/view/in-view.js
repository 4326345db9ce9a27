// Keeping things in view: the newest line of the sheet and what the
// reader acts on next stay in the part of the page that is really on
// screen, which, with an on-screen keyboard up, is the visual viewport,
// not the window.  What is acted on next wins where both do not fit.

import {entry, statusLine, transcript} from '../elements.js';
import {beforePaint} from '../frames.js';
import * as state from '../state.js';
import {again, shownControls} from './run-end.js';
import {lastRow} from './rows.js';

// The box of a try sheet being written, which its writer names.
/** @type {HTMLElement | null} */
let writing = null;

// Asked for after every change to the sheet or to the state, the view
// moves once, just before the next paint, when the page has its final
// shape: each look at the layout between two changes would make the
// browser lay the whole page out again.
let asked = false;
function soon() {
  if (!asked) {
    asked = true;
    beforePaint(function () {
      asked = false;
      reveal();
    });
  }
}

// The try sheet's box now being written, or null while none is: its
// writer says so.
/** @param {HTMLElement | null} box */
function follow(box) {
  writing = box;
}

// The words under a box (its hint), kept in view with it while it is the
// one being written, where both fit: a slip's message with its working
// runs to three lines on a phone, and its last, the gap, is what matters.
/** @type {{box: HTMLElement, words: HTMLElement} | null} */
let under = null;
/**
 * @param {HTMLElement} box
 * @param {HTMLElement} words
 */
function wordsUnder(box, words) {
  under = {box, words};
}

function reveal() {
  const now = state.current();
  // A try sheet keeps the box being written in view, with room for its
  // focus ring above and a line of its hint below; once done, the
  // summary has the focus, as an answer key's title has.  Anything being
  // made, and the teacher's page and a class's name, keep the run's rule.
  if (now.screen === 'try' && now.step === 'shown') {
    if (writing) {
      const words = under?.box === writing ? under.words.getBoundingClientRect().bottom -
        writing.getBoundingClientRect().bottom + 8 : 0;
      keepWithRoom(writing, 8, Math.max(48, words));
    }
    return;
  }
  if ((now.screen === 'try' || now.screen === 'answers') && now.step !== 'making') {
    return;
  }
  const ended = state.runAt('ended');
  const last = ended ? lowestControl() : state.runAt('key') ? statusLine : entry;
  const top = ended ? statusLine.getBoundingClientRect().top : newestLineTop();
  let by = 0;
  const bottom = last.getBoundingClientRect().bottom;
  let view = visibleArea();
  if (bottom > view.bottom) {
    by = bottom - view.bottom;
  } else if (top < view.top) {
    by = Math.max(top - view.top, bottom - view.bottom);
  }
  if (by !== 0) {
    window.scrollBy(0, by);
  }
  // Zoomed in, the window may have no room left to scroll: the visual
  // viewport itself must move, which only scrolling into view does.
  // Scrolling lands on whole device pixels, a fraction past the mark at
  // times: that is still in view, margin and all.
  const box = last.getBoundingClientRect();
  view = visibleArea();
  if (box.bottom > view.bottom + 1 || box.top < view.top - 1) {
    last.scrollIntoView({block: 'end'});
  }
}

// At the end of a run, its controls (Run again first); on a narrow screen
// they wrap, and the one lowest down decides.
function lowestControl() {
  /** @type {HTMLElement} */
  let lowest = again;
  shownControls().forEach(function (control) {
    if (control.getBoundingClientRect().bottom > lowest.getBoundingClientRect().bottom) {
      lowest = control;
    }
  });
  return lowest;
}

// An element in view with room above and below it (px), the top winning
// where both do not fit.  Scrolling to a focused element is left to no
// engine: WebKit leaves it flush against the screen's edge.
/**
 * @param {Element} element
 * @param {number} above
 * @param {number} below
 */
function keepWithRoom(element, above, below) {
  const box = element.getBoundingClientRect();
  const view = visibleArea();
  let by = 0;
  if (box.bottom + below > view.bottom) {
    by = box.bottom + below - view.bottom;
  }
  if (box.top - above - by < view.top) {
    by = box.top - above - view.top;
  }
  if (by !== 0) {
    window.scrollBy(0, by);
  }
}

// The part of the window that is on screen, less a margin, in the
// coordinates of getBoundingClientRect.
function visibleArea() {
  const visual = window.visualViewport;
  const margin = 8;
  const top = visual ? visual.offsetTop : 0;
  return {top: top + margin, bottom: top + (visual ? visual.height : window.innerHeight) - margin};
}

// The top of the sheet's newest line: the last line of its last row (a
// row that the screen wraps is drawn on several), measured where the row
// is drawn, not from the bottom of the sheet, which keeps room for more
// lines than a run's first prompt takes.
function newestLineTop() {
  const row = lastRow(transcript);
  if (!row) {
    return transcript.getBoundingClientRect().top;
  }
  const box = row.getBoundingClientRect();
  const style = getComputedStyle(transcript);
  const lineHeight = parseFloat(style.lineHeight) || parseFloat(style.fontSize) * 1.4;
  return Math.max(box.top, box.bottom - lineHeight);
}

// An on-screen keyboard coming up shrinks the visual viewport: the line
// is brought back into view.  A pinch zoom resizes it too, but then the
// reader is looking at something else and the view stays where it is.
const visual = window.visualViewport;
if (visual) {
  let scale = visual.scale;
  visual.addEventListener('resize', function () {
    if (visual.scale === scale) {
      reveal();
    }
    scale = visual.scale;
  });
} else {
  window.addEventListener('resize', reveal);
}

export {follow, soon, wordsUnder};
