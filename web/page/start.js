// The page's start: its controls bound, and the first run.  This is the
// entry of the page's script: what it imports, and what they import in
// turn, is the order in which the page's modules run.

import * as links from './common/exercise-link.js';
import * as lineDiscipline from './line.js';
import * as runs from './run.js';
import * as tries from './try.js';
import * as view from './view.js';

var line = view.line;
var again = document.getElementById('again');
var send = document.getElementById('send');

again.addEventListener('click', function () {
  if (view.state() === 'ended') {
    lineDiscipline.startNext();
  } else if (tries.active()) {
    tries.leave();
    lineDiscipline.startNext();
  }
});

// Send keeps the focus (and an on-screen keyboard) on the line: a tap or
// a click never takes it, and Send reached by keyboard gives it back, so
// that the next number typed reaches the line.
send.addEventListener('mousedown', function (event) {
  event.preventDefault();
});
send.addEventListener('click', function () {
  lineDiscipline.enter();
  if (document.activeElement === send) {
    line.focus();
  }
});

document.getElementById('copy').addEventListener('click', function () {
  view.copyText(view.sheetText(view.transcript));
});

// Each earlier sheet's own Copy control, heard through the document: a
// listener on the sheets would make a screen reader call every line of
// them clickable.
document.addEventListener('click', function (event) {
  var target = /** @type {Element} */ (event.target);
  var button = target.closest && target.closest('#earlier .end .copy');
  if (button) {
    view.copyText(view.sheetText(button.closest('.sheet')));
  }
});

document.getElementById('clear').addEventListener('click', function () {
  view.clearEarlier();
  if (tries.active()) {
    tries.focus();
  } else {
    (view.state() === 'ended' ? again : line).focus();
  }
});

// modpowProgram is load.js's: null where the browser cannot run the sheet.
// A try link opens on its try sheet; any other page on a run.
if (modpowProgram) {
  var tryLink = links.tryFrom(location.hash);
  if (tryLink) {
    tries.openLink(tryLink);
  } else {
    runs.start();
  }
}
