// A sheet's explanation on the page: a closed disclosure (details of class
// "explain") with one item of class "step" for each line that
// common/explain/ explains, named by the line as the sheet shows it
// (data-line), a row's also by what it is to the power ("picked",
// "needed" or "unused"), then the answer (class "answer"); what does not
// follow from its arithmetic also has class "wrong".

import {explain} from '../common/explain/steps.js';

/**
 * @typedef {import('../common/sheet/read.js').Sheet} Sheet
 * @typedef {import('../common/explain/parts.js').Part} Part
 * @typedef {import('../common/explain/steps.js').Step} Step
 */

/**
 * @param {string} tag
 * @param {string | null} className
 * @param {string} [text]
 */
function element(tag, className, text) {
  const made = document.createElement(tag);
  if (className) {
    made.className = className;
  }
  if (text !== undefined) {
    made.textContent = text;
  }
  return made;
}

// Each step: the line as the sheet shows it, then its arithmetic.  The
// line is no code element: a screen reader would spell out its signs
// there ("caret", "left paren"), where the sheet's own line is read as
// written.
/**
 * @param {HTMLElement} list
 * @param {Step} said
 */
function step(list, said) {
  const item = element('li', ['step', said.kind, said.wrong ? 'wrong' : ''].filter(Boolean).join(' '));
  item.dataset.line = said.line;
  item.append(element('span', 'line', shown(said.line)), ' ', words('span', 'why', said.parts));
  list.appendChild(item);
}

// The part of a line that its step explains: the binary line without the
// prompts that share its line when the numbers were typed on one.
/** @param {string} line */
function shown(line) {
  const at = line.indexOf('Your power in binary is:');
  return at > 0 ? line.slice(at) : line;
}

// Words with their equations (class "eq"), each equation kept whole on a
// line where it fits on the narrowest screen, as a run of pieces that do
// not break (explain.js's own spans, nowrap in the style): an equation
// longer than that breaks only before an equals sign, and a side of it
// longer than that only before its operators.  They stay inline text,
// read by a screen reader as the sentence they are in.
/**
 * @param {string} tag
 * @param {string} className
 * @param {Part[]} parts
 */
function words(tag, className, parts) {
  const made = element(tag, className);
  parts.forEach(function (part) {
    if (typeof part === 'string') {
      made.append(part);
      return;
    }
    const eq = element('span', 'eq');
    whole(part.eq).forEach(function (piece, i) {
      eq.append(i === 0 ? '' : ' ', element('span', null, piece));
    });
    made.append(eq);
  });
  return made;
}

// What fits on a line of the narrowest screen (320 px) in the page's type,
// inside an earlier sheet.
const fits = 24;

// An equation's pieces that must not break: the whole, else its sides
// ("= " before each but the first), else a side's terms (each operator
// with the term after it).
/** @param {string} text */
function whole(text) {
  if (text.length <= fits) {
    return [text];
  }
  return text.split(' = ').flatMap(function (side, i) {
    const written = i === 0 ? side : '= ' + side;
    return written.length <= fits ? [written] : written.split(/ (?=[\u00d7+\u2212] )/);
  });
}

// The closed disclosure for a worked sheet.
/** @param {Sheet} sheet */
export function make(sheet) {
  const worked = explain(sheet);
  const details = element('details', 'explain');
  details.appendChild(element('summary', null, 'Explain this sheet'));
  const list = element('ol', 'steps');
  worked.steps.forEach(function (said) {
    step(list, said);
  });
  details.appendChild(list);
  const answer = worked.answer;
  details.appendChild(words('p', answer.wrong ? 'answer wrong' : 'answer', answer.parts));
  return details;
}

