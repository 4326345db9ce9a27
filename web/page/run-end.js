// The end of a run: the status line that says how it ended, and its
// controls, Run again, Copy sheet, Try this sheet and the sheet's own
// link, with the note that a copy leaves.

import * as exercises from './exercise.js';

var statusLine = document.getElementById('status');
var again = document.getElementById('again');
var copy = document.getElementById('copy');
var tryIt = document.getElementById('try');
var link = /** @type {HTMLAnchorElement} */ (document.getElementById('link'));
var note = document.getElementById('note');
// The finished sheet's own link, or '' when nothing was typed.
var sheetLink = '';

function say(words, detail) {
  statusLine.textContent = words;
  if (detail) {
    var small = document.createElement('small');
    small.textContent = detail;
    statusLine.append(' ', small);
  }
}

// How a run ended, in plain words; the status itself for those who want it.
function endWords(status) {
  if (status === 0) {
    return 'Finished.';
  }
  if (status === 1) {
    return 'These numbers could not be worked; the message above says why.';
  }
  if (status === 130) {
    return 'The run was stopped.';
  }
  return 'The run ended.';
}

function exitDetail(status) {
  return 'Exit status ' + status + '.';
}

// An earlier sheet's end line.
function words(status) {
  return endWords(status) + ' ' + exitDetail(status);
}

// ownWords: the page's own, where the run did not end by itself; typed:
// what was sent to the program, for the sheet's link; empty: whether
// the sheet has no text to copy; tryable: whether it was worked, so that
// a try sheet can be made of it.
function show(status, ownWords, typed, empty, tryable) {
  say(ownWords || endWords(status), exitDetail(status));
  again.hidden = false;
  copy.hidden = empty;
  tryIt.hidden = !tryable;
  sheetLink = exercises.linkTo(typed || '');
  link.hidden = sheetLink === '';
  if (sheetLink !== '') {
    link.href = sheetLink;
  }
}

// A new run starts: what belonged to the last one goes at once, the
// link's address among it.  The controls themselves go two frames after
// the focus has left Run again for the line: a browser tells assistive
// technology of a focus change in its next frame, and told first that
// the focused button and those beside it changed, a screen reader (Orca
// in Firefox) loses the focus and stays in browse mode, where what is
// typed next moves about the page instead of reaching the line.  A run
// that ends meanwhile keeps them, and so does a try sheet begun meanwhile
// (try.js shows its own).  now: at once, where the focus has
// already gone elsewhere (to a try sheet's first blank).
function hide(now) {
  statusLine.textContent = '';
  note.textContent = '';
  link.removeAttribute('href');
  sheetLink = '';
  function hideControls() {
    again.hidden = true;
    copy.hidden = true;
    tryIt.hidden = true;
    link.hidden = true;
  }
  if (!now && document.activeElement !== again && !again.hidden) {
    requestAnimationFrame(function () {
      requestAnimationFrame(function () {
        if (['ended', 'try', 'tried'].indexOf(document.body.dataset.state) < 0) {
          hideControls();
        }
      });
    });
  } else {
    hideControls();
  }
}

function currentLink() {
  return sheetLink;
}

export {say, words, show, hide, currentLink as link};
