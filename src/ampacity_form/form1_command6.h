#pragma once
// The diagram command of the result page: checks the table inputs, saves
// the inputs the diagram varies and opens the steady diagram window.

namespace kelo {
class Form1;
}

namespace kelo::form {

void Command6_Click(Form1& f);

}  // namespace kelo::form
