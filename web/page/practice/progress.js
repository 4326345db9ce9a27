// The progress picture (table#progress, under "My progress" on the
// Practice screen): a row a skill in the sheet's order, its band in
// words, its estimate as a percent drawn as a bar by the style, and how
// its last five sheets went; a screen reader reads it as the table it is.
// Drawn from practice's record alone, and drawn again whole each time.

import {bandOf, percentOf, traced} from '../common/practice/model.js';
import {mostOften} from '../common/practice/record.js';
import {slipNames} from '../common/try/slips.js';
import {byId} from '../elements.js';

/**
 * @typedef {import('../common/practice/record.js').Practised} Practised
 * @typedef {import('../common/practice/model.js').Traced} Traced
 */

const body = /** @type {HTMLTableSectionElement} */ (byId('progress').querySelector('tbody'));
const most = byId('most-often');

// Each skill as the student reads it in the picture.
/** @type {Record<Traced, string>} */
export const tracedNames = {binary: 'The binary line', square: 'Squaring and reducing', pick: 'Picking the rows',
  multiply: 'Multiplying along the chain', answer: 'The answer', sign: 'Negative numbers', edge: 'Power 0 and mod 1'};

/**
 * @param {string} tag
 * @param {string} text
 */
function cell(tag, text) {
  const made = document.createElement(tag);
  made.textContent = text;
  return made;
}

// The last sheets of a skill: a mark each, and the same in words for a
// screen reader.
/** @param {boolean[]} last */
function lastCell(last) {
  const td = document.createElement('td');
  const marks = document.createElement('span');
  marks.className = 'last-marks';
  marks.setAttribute('aria-hidden', 'true');
  marks.textContent = last.map((right) => (right ? '\u2713' : '\u2717')).join(' ');
  const words = document.createElement('span');
  words.className = 'unseen';
  words.textContent = last.map((right) => (right ? 'right' : 'slip')).join(', ');
  td.append(marks, words);
  if (last.length === 0) {
    td.textContent = '\u2014';
  }
  return td;
}

// The picture of a record.
/** @param {Practised} record */
export function draw(record) {
  body.replaceChildren(...traced.map((skill) => {
    const kept = record.skills[skill];
    const band = bandOf(kept ? kept.p : null);
    const row = document.createElement('tr');
    row.dataset.skill = skill;
    row.dataset.band = band;
    const percent = document.createElement('td');
    percent.className = 'estimate';
    if (kept) {
      const bar = document.createElement('span');
      bar.className = 'bar';
      bar.setAttribute('aria-hidden', 'true');
      bar.style.width = percentOf(kept.p) * 0.03 + 'rem';
      percent.append(bar, percentOf(kept.p) + ' %');
    } else {
      percent.textContent = '\u2014';
    }
    const name = cell('th', tracedNames[skill]);
    name.setAttribute('scope', 'row');
    row.append(name, cell('td', band), percent, lastCell(kept ? kept.last : []));
    return row;
  }));
  const slip = mostOften(record);
  const times = slip ? record.slips[slip] ?? 0 : 0;
  most.textContent = slip ? 'Most often: ' + slipNames[slip] + ' (' + (times === 1 ? 'once' : times + ' times') + ').'
    : '';
  most.hidden = !slip;
}
