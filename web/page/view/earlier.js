// The earlier sheets: each finished run, oldest first, kept in #earlier
// as it was, with its explanation, a line that says how it ended, its own
// Copy control and its own link, each finished try sheet before the
// program's sheet for its numbers; and Clear, which takes them all away.

import {textOf} from '../common/sheet/output.js';
import {byId} from '../elements.js';
import {draw} from './rows.js';

/** @typedef {import('../common/sheet/output.js').Output} Output */

const earlier = byId('earlier');
// Each kept sheet's text, by its Copy control.
/** @type {WeakMap<Element, string>} */
const texts = new WeakMap();
// What is kept, in order.
/** @type {HTMLElement[]} */
let kept = [];

// A finished run's sheet, drawn from its output; explained: its
// explanation, which goes with it, or null; endWords: how it ended; link:
// its own address, or ''.
/**
 * @param {Output} output
 * @param {HTMLElement | null} explained
 * @param {string} endWords
 * @param {string} link
 */
export function keep(output, explained, endWords, link) {
  const sheet = document.createElement('div');
  sheet.className = 'sheet';
  draw(sheet, output);
  if (explained) {
    sheet.appendChild(explained);
  }
  const end = document.createElement('div');
  end.className = 'end';
  const words = document.createElement('span');
  words.textContent = endWords;
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'copy';
  button.textContent = 'Copy sheet';
  texts.set(button, textOf(output));
  end.append(words, ' ', button);
  if (link !== '') {
    const own = document.createElement('a');
    own.className = 'link';
    own.href = link;
    own.textContent = 'Link to this sheet';
    end.append(' ', own);
  }
  sheet.appendChild(end);
  earlier.appendChild(sheet);
  kept.push(sheet);
  earlier.hidden = false;
}

// A finished try sheet, with its summary, kept before the program's own
// sheet for its numbers.
/** @param {HTMLElement} section */
export function keepTry(section) {
  earlier.appendChild(section);
  kept.push(section);
  earlier.hidden = false;
}

// copy(text) when an earlier sheet's own Copy control is clicked, heard
// through the document: a listener on the sheets would make a screen
// reader call every line of them clickable.
/** @param {(text: string) => void} copy */
export function onCopy(copy) {
  document.addEventListener('click', (event) => {
    const target = event.target;
    const control = target instanceof Element ? target.closest('button') : null;
    const text = control ? texts.get(control) : undefined;
    if (text !== undefined) {
      copy(text);
    }
  });
}

export function clear() {
  kept.forEach((each) => each.remove());
  kept = [];
  earlier.hidden = true;
}
