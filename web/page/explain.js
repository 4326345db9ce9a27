// A sheet's explanation on the page: a closed disclosure (details of class
// "explain") with one item of class "step" for each line that
// sheet-steps.js explains, named by the line as the sheet shows it
// (data-line), then the answer (class "answer"); what does not follow
// from its arithmetic also has class "wrong".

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
  var item = element('li', said.wrong ? 'step wrong' : 'step');
  item.dataset.line = said.line;
  item.append(element('span', 'line', said.line), ' ', element('span', 'why', said.text));
  list.appendChild(item);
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
  details.appendChild(element('p', answer.wrong ? 'answer wrong' : 'answer', answer.text));
  return details;
}

export {make};
