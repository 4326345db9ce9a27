// Keeping things in view: the newest line of the sheet and what the
// reader acts on next stay in the part of the page that is really on
// screen, which, with an on-screen keyboard up, is the visual viewport,
// not the window.  What is acted on next wins where both do not fit.

import {endControls} from './common/end-controls.js';

var transcript = document.getElementById('transcript');
var entry = /** @type {HTMLElement} */ (document.getElementById('line').parentNode);
var statusLine = document.getElementById('status');
var again = document.getElementById('again');
var controls = /** @type {HTMLElement[]} */ (Array.from(document.querySelectorAll(endControls)));

// Asked for after every change to the sheet or to the state, the view
// moves once, just before the next paint, when the page has its final
// shape: each look at the layout between two changes would make the
// browser lay the whole page out again.
var asked = false;
function soon() {
  if (!asked) {
    asked = true;
    requestAnimationFrame(function () {
      asked = false;
      reveal();
    });
  }
}

function reveal() {
  var now = document.body.dataset.state;
  // A try sheet keeps the box being written in view, with room for its
  // focus ring above and a line of its hint below; once done, the
  // summary has the focus.
  if (now === 'try') {
    var writing = document.querySelector('main > .try input.blank:not([disabled]):not([readonly])');
    if (writing) {
      keepWithRoom(writing, 8, 48);
    }
    return;
  }
  if (now === 'tried') {
    return;
  }
  var last = now === 'ended' ? lowestControl() : now === 'key' ? statusLine : entry;
  var top = now === 'ended' ? statusLine.getBoundingClientRect().top : newestLineTop();
  var by = 0;
  var bottom = last.getBoundingClientRect().bottom;
  var view = visibleArea();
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
  var box = last.getBoundingClientRect();
  view = visibleArea();
  if (box.bottom > view.bottom + 1 || box.top < view.top - 1) {
    last.scrollIntoView({block: 'end'});
  }
}

// At the end of a run, its controls (Run again first); on a narrow screen
// they wrap, and the one lowest down decides.
function lowestControl() {
  var lowest = again;
  controls.forEach(function (control) {
    if (!control.hidden && control.getBoundingClientRect().bottom > lowest.getBoundingClientRect().bottom) {
      lowest = control;
    }
  });
  return lowest;
}

// An element in view with room above and below it (px), the top winning
// where both do not fit.  Scrolling to a focused element is left to no
// engine: WebKit leaves it flush against the screen's edge.
function keepWithRoom(element, above, below) {
  var box = element.getBoundingClientRect();
  var view = visibleArea();
  var by = 0;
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
  var visual = window.visualViewport;
  var margin = 8;
  var top = visual ? visual.offsetTop : 0;
  return {top: top + margin, bottom: top + (visual ? visual.height : window.innerHeight) - margin};
}

// The top of the sheet's newest line: the last line of its last row (a
// row that the screen wraps is drawn on several), measured where the row
// is drawn, not from the bottom of the sheet, which keeps room for more
// lines than a run's first prompt takes.
function newestLineTop() {
  var row = transcript.lastElementChild;
  if (!row) {
    return transcript.getBoundingClientRect().top;
  }
  var box = row.getBoundingClientRect();
  var style = getComputedStyle(transcript);
  var lineHeight = parseFloat(style.lineHeight) || parseFloat(style.fontSize) * 1.4;
  return Math.max(box.top, box.bottom - lineHeight);
}

// An on-screen keyboard coming up shrinks the visual viewport: the line
// is brought back into view.  A pinch zoom resizes it too, but then the
// reader is looking at something else and the view stays where it is.
if (window.visualViewport) {
  var scale = window.visualViewport.scale;
  window.visualViewport.addEventListener('resize', function () {
    if (window.visualViewport.scale === scale) {
      reveal();
    }
    scale = window.visualViewport.scale;
  });
} else {
  window.addEventListener('resize', reveal);
}

export {soon};
