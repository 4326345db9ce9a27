// A sheet's explanation, line by line: the binary line, each row of the
// table and each product line, then the answer, each with what stands
// behind it worked exactly; where a line does not follow from its
// arithmetic, its words say so rather than hide it.  The page's
// explain.js shows it.

import {explainAnswer, explainProduct} from './chain.js';
import {plain} from './parts.js';
import {explainBinary, explainRow} from './table.js';

/**
 * @typedef {import('../sheet/read.js').Sheet} Sheet
 * @typedef {import('./parts.js').Part} Part
 * @typedef {import('./parts.js').Said} Said
 * @typedef {import('./parts.js').RowKind} RowKind
 * @typedef {{line: string, text: string, parts: Part[], wrong: boolean, kind: RowKind | null}} Step
 *   line: the sheet's line as it shows it; kind: a row's, else null
 * @typedef {{text: string, parts: Part[], wrong: boolean}} Answer
 * @typedef {{steps: Step[], answer: Answer}} Explanation
 */

/**
 * @param {string} line
 * @param {Said} said
 * @returns {Step}
 */
function withLine(line, said) {
  return {line, text: plain(said.text), parts: said.text, wrong: Boolean(said.wrong), kind: said.kind || null};
}

// The steps of a sheet, in the sheet's order, and its answer.
/**
 * @param {Sheet} sheet
 * @returns {Explanation}
 */
export function explain(sheet) {
  const said = {why: false};
  const steps = [withLine(sheet.binary.line, explainBinary(sheet))];
  sheet.rows.forEach((row, i) => {
    steps.push(withLine(row.line, explainRow(sheet, i + 1, said)));
  });
  sheet.products.forEach((line, i) => {
    steps.push(withLine(line.line, explainProduct(sheet, i)));
  });
  const answer = explainAnswer(sheet);
  return {steps, answer: {text: plain(answer.text), parts: answer.text, wrong: Boolean(answer.wrong)}};
}
