// The skills of a try sheet, each a step of the working that a student
// can do or slip on, in the sheet's order: the power in binary, the
// squares of the table, the rows the power picks, the products of the
// chain, and the answer.  Which skill a blank exercises is read from its
// line alone (model.js's kinds), so that the class code, the class table
// and what follows a student's work all name the same steps.

/**
 * @typedef {'binary' | 'square' | 'pick' | 'multiply' | 'answer'} Skill
 */

/** @type {readonly Skill[]} */
export const skills = ['binary', 'square', 'pick', 'multiply', 'answer'];

// Each skill as a teacher reads it in the table.
/** @type {Record<Skill, string>} */
export const skillNames = {binary: 'the binary line', square: 'the squares', pick: 'the rows picked',
  multiply: 'the products', answer: 'the answer'};

// The skill a blank exercises: a binary digit, a row's remainder, a
// factor of the first product line (the rows picked: at power 0 its one
// figure, 1, is the answer itself), a later product line's first figure,
// or the answer.
/**
 * @param {import('./model.js').TrySheet} model
 * @param {import('./model.js').Blank} blank
 * @returns {Skill}
 */
export function skillOf(model, blank) {
  switch (blank.line.kind) {
  case 'binary':
    return 'binary';
  case 'row':
    return 'square';
  case 'answer':
    return 'answer';
  default:
    return blank.line.place > 0 ? 'multiply' : model.numbers.power === 0n ? 'answer' : 'pick';
  }
}
