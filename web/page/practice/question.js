// A practice sheet's question (common/practice/questions.js) on the page:
// a group of three choices named by its question, and Answer, which
// judges the first choice sent (arrow keys move through a radio group,
// choosing as they go, so a choice alone is not yet an answer) and says
// the reason; then the choices are fixed.  What was picked is told to
// answered(right).

import * as speech from '../view/speech.js';

/**
 * @typedef {import('../common/practice/questions.js').Question} Question
 */

// How many questions the page has drawn, for their elements' ids.
let drawn = 0;

// The question's group, below the sheet.
/**
 * @param {Question} question
 * @param {(right: boolean) => void} answered
 */
export function questionElement(question, answered) {
  const id = 'question-' + ++drawn;
  const group = document.createElement('fieldset');
  group.className = 'practice-question';
  group.dataset.skill = question.skill;
  group.dataset.step = question.step;
  const legend = document.createElement('legend');
  legend.textContent = 'One question: ' + question.asked;
  const reply = document.createElement('p');
  reply.className = 'question-reply';
  reply.id = id + '-reply';
  const choices = question.options.map((option, i) => {
    const label = document.createElement('label');
    const choice = document.createElement('input');
    choice.type = 'radio';
    choice.name = id;
    choice.value = String(i);
    label.append(choice, ' ' + option);
    group.append(label);
    return choice;
  });
  const send = document.createElement('button');
  send.type = 'button';
  send.className = 'answer-question';
  send.textContent = 'Answer';
  group.prepend(legend);
  group.append(send, reply);
  let picked = false;
  const pick = (/** @type {number} */ i) => {
    picked = true;
    const right = i === question.right;
    reply.textContent = (right ? 'Right: ' : 'Not that one. The reason is: ') + question.options[question.right];
    group.dataset.answered = right ? 'right' : 'wrong';
    choices.forEach((choice, j) => {
      choice.disabled = j !== i;
    });
    group.setAttribute('aria-describedby', reply.id);
    speech.speak(reply.textContent);
    answered(right);
  };
  send.addEventListener('click', () => {
    const chosen = choices.findIndex((choice) => choice.checked);
    if (picked) {
      return;
    }
    if (chosen < 0) {
      reply.textContent = 'Choose one of the three reasons first.';
      speech.speak(reply.textContent);
      return;
    }
    send.disabled = true;
    pick(chosen);
  });
  return group;
}
