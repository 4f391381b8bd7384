import { ArrowUpIcon } from "lucide-react";
import type { FormEvent } from "react";
import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import { Spinner } from "../../ui/feedback";

export function PromptBox({
  text,
  onTextChange,
  generating,
  onSend,
}: {
  text: string;
  onTextChange: (text: string) => void;
  generating: boolean;
  onSend: (text: string) => void;
}) {
  const submit = (event: FormEvent) => {
    event.preventDefault();
    onSend(text);
  };
  return (
    <form onSubmit={submit} data-slot="prompt-box" className="flex items-center gap-2 rounded-2xl border bg-card p-2 shadow-xs">
      <input
        aria-label="Prompt"
        placeholder="Describe what you want"
        className={cn("h-8 flex-1 bg-transparent px-2 text-sm outline-none", generating && "opacity-50")}
        value={text}
        disabled={generating}
        onChange={(event) => onTextChange(event.target.value)}
      />
      {generating ? (
        <Spinner className="mx-2" />
      ) : (
        <Button type="submit" size="icon" className="rounded-full" aria-label="Send" disabled={text.trim() === ""}>
          <ArrowUpIcon />
        </Button>
      )}
    </form>
  );
}
