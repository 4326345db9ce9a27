// A sheet's explanation on the page: a closed disclosure (details of class
// "explain") with one item of class "step" for each line that
// sheet-steps.js explains, named by the line as the sheet shows it
// (data-line), a row's also by what it is to the power ("picked",
// "needed" or "unused"), then the answer (class "answer"); what does not
// follow from its arithmetic also has class "wrong".

import * as sheetSteps from './common/sheet-steps.js';

function element(tag, className, text) {
  var made = document.createElement(tag);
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
function step(list, said) {
  var item = element('li', ['step', said.kind, said.wrong ? 'wrong' : ''].filter(Boolean).join(' '));
  item.dataset.line = said.line;
  item.append(element('span', 'line', shown(said.line)), ' ', words('span', 'why', said.parts));
  list.appendChild(item);
}

// The part of a line that its step explains: the binary line without the
// prompts that share its line when the numbers were typed on one.
function shown(line) {
  var at = line.indexOf('Your power in binary is:');
  return at > 0 ? line.slice(at) : line;
}

// Words with their equations, each equation a box of its own (class
// "eq") that moves to the next line whole rather than break inside, on a
// narrow screen.
function words(tag, className, parts) {
  var made = element(tag, className);
  parts.forEach(function (part) {
    made.append(typeof part === 'string' ? part : element('span', 'eq', part.eq));
  });
  return made;
}

// The closed disclosure for a sheet's lines, or null for a sheet with no
// worked table.
function make(lines) {
  var worked = sheetSteps.stepsOf(lines);
  if (!worked) {
    return null;
  }
  var details = element('details', 'explain');
  details.appendChild(element('summary', null, 'Explain this sheet'));
  var list = element('ol', 'steps');
  worked.steps.forEach(function (said) {
    step(list, said);
  });
  details.appendChild(list);
  var answer = worked.answer;
  details.appendChild(words('p', answer.wrong ? 'answer wrong' : 'answer', answer.parts));
  return details;
}

export {make};
