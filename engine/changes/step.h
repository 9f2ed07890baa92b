#pragma once
// One undoable change of the spooler or the configuration, performed and undone as a whole.
// A printer change is a sequence of steps in a StepTransaction, so a failure can undo the
// steps already performed.

class Step {
 public:
  Step() = default;
  Step(const Step&) = delete;
  Step& operator=(const Step&) = delete;
  virtual ~Step() = default;

  virtual void Do() = 0;
  virtual void Undo() = 0;
};
