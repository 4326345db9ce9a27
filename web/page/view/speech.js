// Speaking: what a screen reader is told of the runs, through the one
// polite live region, #spoken, which sits apart from the sheet.
//
// A screen reader hears the sheet as a terminal's reader does: what the
// program wrote since it last waited, once, in order, when it waits
// again, with the page's own words after it; never what the student
// typed, which was heard while typing.  Each time is one new paragraph of
// the live region, so that every browser tells of one addition (a burst
// of additions is cut short, and a changing text is read again from its
// start).  The sheet itself is no live region: read back, it is plain
// lines.  What was spoken goes once the next is, and at the end of a run,
// so that a reading of the page meets the sheet only once.

import {byId} from '../elements.js';
import {onceTold} from '../frames.js';

const spoken = byId('spoken');
// What the program has written since it was last spoken.
let unspoken = '';

// What the program wrote, to be spoken when it next waits.
/** @param {string} text */
function hold(text) {
  unspoken += text;
}

/** @param {string} words */
function speak(words) {
  if (!loaded) {
    unspoken += words ? '\n' + words : '';
    return;
  }
  const text = (unspoken + (words ? '\n' + words : '')).replace(/^\n+|\s+$/g, '');
  unspoken = '';
  if (text === '') {
    return;
  }
  const said = document.createElement('p');
  said.textContent = text;
  spoken.textContent = '';
  spoken.appendChild(said);
}

// Nothing is told before the page has loaded and a frame has passed:
// a screen reader (Orca) forgets what a live region said while the page
// was still loading, which on a slow or busy machine is the first prompt.
let loaded = false;
// What waits for that moment (whenLoaded).
/** @type {(() => void)[]} */
const waiting = [];
function afterLoad() {
  onceTold(function () {
    loaded = true;
    speak('');
    waiting.splice(0).forEach(function (then) {
      then();
    });
  });
}

// then(), once a screen reader takes the page as loaded: a focus moved
// before that is lost to it (Orca in Chromium, finished loading, goes on
// in browse mode, where digits typed are its commands).
/** @param {() => void} then */
function whenLoaded(then) {
  if (loaded) {
    then();
  } else {
    waiting.push(then);
  }
}
if (document.readyState === 'complete') {
  afterLoad();
} else {
  window.addEventListener('load', afterLoad);
}

function unsay() {
  unspoken = '';
  spoken.textContent = '';
}

export {hold, speak, unsay, whenLoaded};
