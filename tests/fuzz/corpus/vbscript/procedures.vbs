Function Twice(ByVal x)
  Twice = x * 2
End Function
Sub AddOne(ByRef y)
  y = y + 1
End Sub
Dim v : v = 20
Call AddOne(v)
MsgBox Twice(v) & " " & DateAdd("d", 1, #2024-03-05#) & " " & Join(Split("a,b", ","), ";")
