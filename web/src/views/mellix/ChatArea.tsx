import { TriangleAlertIcon } from "lucide-react";
import { useEffect, useMemo, useRef } from "react";
import type { ToneAssistantState } from "../../core/types";
import { cn } from "../../ui/cn";
import { chatItems, type ChatItem } from "./chatItems";
import type { ChatMessage } from "./chatTypes";
import { Chips } from "./Chips";
import { GeneratingIndicator } from "./GeneratingIndicator";
import { examplePrompts } from "./phrases";
import { PromptBox } from "./PromptBox";
import { ResponseCard, ToneRow, type ToneCardContext } from "./ToneCards";

export interface Composer {
  text: string;
  setText: (text: string) => void;
  send: (text: string) => void;
}

const assistantBubble = "max-w-[85%] self-start rounded-2xl bg-muted px-3 py-2 text-sm whitespace-pre-wrap select-text";

function MessageItem({ message, last, generating, composer, context }: { message: ChatMessage; last: boolean; generating: boolean; composer: Composer; context: ToneCardContext }) {
  const { content } = message;
  switch (content.kind) {
    case "prompt":
      return <div className="ml-[60px] self-end rounded-2xl bg-primary px-3 py-2 text-sm whitespace-pre-wrap text-primary-foreground">{content.text}</div>;
    case "text":
      return <div className={assistantBubble}>{content.text}</div>;
    case "error":
      return (
        <div className={cn(assistantBubble, "flex items-start gap-2 text-muted-foreground")}>
          <TriangleAlertIcon className="mt-0.5 size-4 shrink-0" />
          {content.message}
        </div>
      );
    case "options": {
      const chooseOption = (label: string) => {
        const option = content.options.find((candidate) => candidate.label === label);
        if (option) composer.send(option.nextPrompt);
      };
      return (
        <>
          <div className={assistantBubble}>{content.message}</div>
          {last && <Chips labels={content.options.map((option) => option.label)} disabled={generating} onChoose={chooseOption} />}
        </>
      );
    }
    case "response":
      return (
        <>
          <ResponseCard messageId={message.id} description={content.description} payload={content.payload} context={context} />
          {last && <Chips labels={content.suggestions} disabled={generating} onChoose={composer.send} />}
        </>
      );
  }
}

function Item({ item, last, generating, composer, context }: { item: ChatItem; last: boolean; generating: boolean; composer: Composer; context: ToneCardContext }) {
  if (item.kind === "toneRow") return <ToneRow messageIds={item.messageIds} payloads={item.payloads} context={context} />;
  return <MessageItem message={item.message} last={last} generating={generating} composer={composer} context={context} />;
}

export function ChatArea({ state, composer, context }: { state: ToneAssistantState | undefined; composer: Composer; context: ToneCardContext }) {
  const messages = (state?.messages ?? []) as ChatMessage[];
  const generating = state?.isGenerating ?? false;
  const items = useMemo(() => chatItems(messages), [messages]);
  const end = useRef<HTMLDivElement>(null);

  useEffect(() => {
    end.current?.scrollIntoView?.({ behavior: "smooth", block: "end" });
  }, [messages.length, generating]);

  const promptBox = <PromptBox text={composer.text} onTextChange={composer.setText} generating={generating} onSend={composer.send} />;

  if (messages.length === 0) {
    return (
      <div data-slot="empty-chat" className="flex min-w-0 flex-1 items-center justify-center p-6">
        <div className="flex w-full max-w-[480px] flex-col gap-4">
          <h2 className="text-3xl font-light">{state?.welcomeMessage ?? ""}</h2>
          {promptBox}
          <Chips labels={examplePrompts} disabled={generating} onChoose={composer.send} />
        </div>
      </div>
    );
  }
  return (
    <div className="flex min-h-0 min-w-0 flex-1 flex-col">
      <div className="min-h-0 flex-1 overflow-y-auto px-6 py-4">
        <div data-slot="chat" className="mx-auto flex w-full max-w-[580px] min-w-0 flex-col gap-5">
          {items.map((item, index) => (
            <Item key={item.id} item={item} last={index === items.length - 1} generating={generating} composer={composer} context={context} />
          ))}
          {generating && <GeneratingIndicator key={messages.length} />}
          <div ref={end} />
        </div>
      </div>
      <div className="mx-auto w-full max-w-[580px] px-6 pb-4">{promptBox}</div>
    </div>
  );
}
